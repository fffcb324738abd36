#include "FbTestSupport.h"

namespace qortest {

TempDatabase::TempDatabase(const std::string& fileName) : path_(dir_.file(fileName))
{
    attachment_.createDatabase(params(), 4096, "ISO8859_1", false);  // no fsync: much faster DDL
}

TempDatabase::~TempDatabase()
{
    try {
        if (!attachment_.isConnected()) attachment_.connect(params());
        attachment_.dropDatabase();
    } catch (const fb::Error&) {
        // Still attached elsewhere: the folder goes anyway.
        try {
            attachment_.disconnect();
        } catch (const fb::Error&) {
        }
    }
}

fb::ConnectParams TempDatabase::params() const
{
    fb::ConnectParams p;
    p.database = path_;
    p.user = "SYSDBA";
    p.password = "masterkey";
    return p;
}

}  // namespace qortest
