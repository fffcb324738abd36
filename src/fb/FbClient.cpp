/*
 * Wraps the Firebird client's interfaces for the rest of this layer. The three accessors fetch
 * each process-wide interface once, on first use, with util() and provider() both going through
 * master(). Status owns a status object, and its check() passes a failed one to errorFromStatus,
 * which flattens the status vector into a thrown Error. Xpb builds parameter buffers on top of
 * this, checking after every call so that a bad item fails where it is inserted.
 */
#include "FbClient.h"

#include <ibase.h>

#include <vector>

namespace fb::detail {

using namespace Firebird;

IMaster* master()
{
    static IMaster* const m = fb_get_master_interface();
    return m;
}

IUtil* util()
{
    static IUtil* const u = master()->getUtilInterface();
    return u;
}

IProvider* provider()
{
    // Kept for the life of the process: the embedded engine lives in it.
    static IProvider* const p = master()->getDispatcher();
    return p;
}

namespace {

// The first string argument that follows `code` in the status vector (the
// constraint name of an integrity error comes first).
std::string firstStringArgumentOf(const intptr_t* v, intptr_t code)
{
    // Tracks whether the arguments being walked belong to `code`; the next GDS or warning entry
    // switches it off again. For {isc_arg_gds, isc_foreign_key, isc_arg_string, "FK_A",
    // isc_arg_end} and isc_foreign_key the result is "FK_A".
    bool inCode = false;
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds || kind == isc_arg_warning) {
            inCode = v[1] == code;
            v += 2;
        } else if (kind == isc_arg_cstring) {
            // A counted string takes three slots (kind, length, pointer), every other entry two; a
            // wrong step would read an argument as a kind.
            if (inCode) return std::string(reinterpret_cast<const char*>(v[2]), static_cast<size_t>(v[1]));
            v += 3;
        } else if (kind == isc_arg_string || kind == isc_arg_interpreted || kind == isc_arg_sql_state) {
            if (inCode && kind == isc_arg_string) return reinterpret_cast<const char*>(v[1]);
            v += 2;
        } else {
            v += 2;
        }
    }
    return {};
}

}  // namespace

Error errorFromStatus(IStatus* status)
{
    std::vector<char> text(8192);
    const unsigned len = util()->formatStatus(text.data(), static_cast<unsigned>(text.size()) - 1, status);
    std::string message(text.data(), std::min<size_t>(len, text.size() - 1));
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '\0'))
        message.pop_back();

    // Collects the codes in vector order, so that gdsCode() gives the first one.
    const intptr_t* v = status->getErrors();
    std::vector<intptr_t> codes;
    for (const intptr_t* p = v; p && *p != isc_arg_end;) {
        const intptr_t kind = p[0];
        if (kind == isc_arg_gds) codes.push_back(p[1]);
        p += (kind == isc_arg_cstring) ? 3 : 2;
    }
    const int sqlCode = v ? static_cast<int>(isc_sqlcode(v)) : 0;
    std::string constraint;
    // The first of these codes that carries a string names the constraint; with none, the name
    // stays empty.
    for (intptr_t code : {isc_unique_key_violation, isc_foreign_key, isc_check_constraint, isc_no_dup}) {
        constraint = firstStringArgumentOf(v, code);
        if (!constraint.empty()) break;
    }
    return Error(std::move(message), sqlCode, std::move(codes), std::move(constraint));
}

// The wrapper is built on status_, which therefore has to be declared before it in the class.
Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status()
{
    status_->dispose();
}

// A firstTag of 0 means that no leading tag is inserted.
Xpb::Xpb(unsigned kind, unsigned char firstTag)
{
    builder_ = util()->getXpbBuilder(status_.get(), kind, nullptr, 0);
    status_.check();
    if (firstTag) tag(firstTag);
}

Xpb::~Xpb()
{
    if (builder_) builder_->dispose();
}

Xpb& Xpb::tag(unsigned char tag)
{
    builder_->insertTag(status_.get(), tag);
    status_.check();
    return *this;
}

Xpb& Xpb::integer(unsigned char tag, int value)
{
    builder_->insertInt(status_.get(), tag, value);
    status_.check();
    return *this;
}

Xpb& Xpb::byte(unsigned char tag, unsigned char value)
{
    builder_->insertBytes(status_.get(), tag, &value, 1);
    status_.check();
    return *this;
}

Xpb& Xpb::string(unsigned char tag, const std::string& value)
{
    builder_->insertBytes(status_.get(), tag, value.data(), static_cast<unsigned>(value.size()));
    status_.check();
    return *this;
}

unsigned Xpb::length()
{
    const unsigned n = builder_->getBufferLength(status_.get());
    status_.check();
    return n;
}

// The bytes belong to the builder, so they must be used while this Xpb is alive.
const unsigned char* Xpb::buffer()
{
    const unsigned char* b = builder_->getBuffer(status_.get());
    status_.check();
    return b;
}

}  // namespace fb::detail
