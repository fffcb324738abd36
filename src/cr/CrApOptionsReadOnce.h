#pragma once
// While one of these is alive, `CurrentApOption` asks the database for the
// payables options at most once when there are none: a long run that reads
// the shared-checking flag for every bank total does not read the empty
// table again each time. The answer "none" is forgotten when the last
// scope ends, so every other caller still sees options stored later.
class TCrApOptionsReadOnce {
public:
    TCrApOptionsReadOnce();
    ~TCrApOptionsReadOnce();
    TCrApOptionsReadOnce(const TCrApOptionsReadOnce&) = delete;
    TCrApOptionsReadOnce& operator=(const TCrApOptionsReadOnce&) = delete;

    // Within a scope, the table was read and held no row.
    static bool NoneFound();
};
