#pragma once
// Internal: the state an attachment shares with the transactions, statements
// and event listeners made on it, so that each can outlive the others safely.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "FbAttachment.h"

namespace Firebird {
class IAttachment;
}

namespace fb {
class EventListener;
}

namespace fb::detail {

struct AttachmentCore {
    Firebird::IAttachment* handle = nullptr;
    // Advanced at every connect: statements prepared on an older connection
    // prepare again.
    uint64_t generation = 0;
    ConnectParams params;
    TraceHook trace;
    std::vector<std::pair<int, TraceHook>> moreTraces;
    int lastTraceId = 0;
    std::vector<Transaction*> transactions;
    std::vector<Statement*> statements;
    std::vector<EventListener*> listeners;

    template <class T>
    static void remove(std::vector<T*>& list, T* item)
    {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
    void traceEvent(TraceKind kind, const std::string& text, bool sensitive) const
    {
        if (!trace && moreTraces.empty()) return;
        const TraceEvent event{kind, text, sensitive};
        if (trace) trace(event);
        for (const auto& [id, hook] : moreTraces) hook(event);
    }
    Firebird::IAttachment* require() const;
};

}  // namespace fb::detail
