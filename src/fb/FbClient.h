#pragma once
// Internal plumbing shared by the units of this layer: the process-wide
// client interfaces and a status holder that turns a failed call into
// fb::Error. Only this layer's .cpp files include it; the public headers
// keep <firebird/Interface.h> out of everyone else's compile.
#include <firebird/Interface.h>

#include <string>

#include "FbError.h"

namespace fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();
// The dispatcher (y-valve): picks the remote provider for "host:path" and
// the embedded engine for a plain path.
Firebird::IProvider* provider();

// The error a failed status vector describes.
Error errorFromStatus(Firebird::IStatus* status);

// One status object, reusable across calls (reset() before each one when
// reused); check() throws fb::Error when the last call failed.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    Firebird::CheckStatusWrapper* operator->() { return &wrapper_; }
    bool failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void reset() { wrapper_.init(); }
    void check()
    {
        if (failed()) throw errorFromStatus(&wrapper_);
    }

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Releases a reference-counted interface at scope end.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    void reset(T* p = nullptr)
    {
        if (p_) p_->release();
        p_ = p;
    }
    T* release()
    {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Parameter buffer builder (DPB, TPB, SPB) disposed at scope end.
class Xpb {
public:
    explicit Xpb(unsigned kind, unsigned char firstTag = 0);
    ~Xpb();
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;

    Xpb& tag(unsigned char tag);
    Xpb& integer(unsigned char tag, int value);
    // A one-byte value (the service options that take a mode).
    Xpb& byte(unsigned char tag, unsigned char value);
    Xpb& string(unsigned char tag, const std::string& value);
    unsigned length();
    const unsigned char* buffer();

private:
    Status status_;
    Firebird::IXpbBuilder* builder_;
};

}  // namespace fb::detail
