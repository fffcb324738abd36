#include "FbTestSupport.h"

namespace qortest {

TempDatabase::TempDatabase(const std::string& fileName) : path_(dir_.file(fileName))
{
    attachment_.createDatabase(params(), 4096, "ISO8859_1", false);  // no fsync: much faster DDL
}

void DropQuietly(fb::Attachment& attachment, const fb::ConnectParams& params)
{
    try {
        if (!attachment.isConnected()) attachment.connect(params);
        attachment.dropDatabase();
    } catch (const fb::Error&) {
        // Still attached elsewhere: the folder goes anyway.
        try {
            attachment.disconnect();
        } catch (const fb::Error&) {
        }
    }
}

TempDatabase::~TempDatabase()
{
    DropQuietly(attachment_, params());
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
