#pragma once
// A small SMTP server on 127.0.0.1 for the mail tests (fixtures/
// smtp_test_server.py, Python standard library): a self-signed certificate
// made for this run (openssl), STARTTLS required (or not offered), AUTH
// LOGIN and PLAIN after TLS, and the messages it received.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "TestSupport.h"

namespace qortest {

// The test SMTP server: a self-signed certificate made for this run, the
// server script, the messages it received.
class SmtpTestServer {
public:
    explicit SmtpTestServer(bool starttls = true)
    {
        const std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
        qortest::RunTool("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                     "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=localhost",
                                     "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        caFile = cert;
        QDir().mkpath(QString::fromStdString(dir.file("out")));
        QStringList args{QStringLiteral(QOR_REPORTS_FIXTURES "/smtp_test_server.py"),
                         "--cert",
                         QString::fromStdString(cert),
                         "--key",
                         QString::fromStdString(key),
                         "--out",
                         QString::fromStdString(dir.file("out")),
                         "--port-file",
                         QString::fromStdString(dir.file("port"))};
        if (!starttls) args << "--no-starttls";
        process.start(QStringLiteral("python3"), args);
        // A loaded machine may take seconds to start Python.
        const QString portFile = QString::fromStdString(dir.file("port"));
        for (int i = 0; i < 1200 && !QFile::exists(portFile) && process.state() != QProcess::NotRunning; ++i)
            QThread::msleep(25);
        EXPECT_TRUE(QFile::exists(portFile))
            << "the test SMTP server did not start: " << process.readAllStandardError().toStdString();
        if (!QFile::exists(portFile)) return;
        port = std::stoi(qortest::readFile(dir.file("port")));
    }
    ~SmtpTestServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // The received messages, oldest first.
    std::vector<QJsonObject> messages() const
    {
        std::vector<QJsonObject> out;
        for (int n = 1;; ++n) {
            QFile f(QString::fromStdString(dir.file("out/message" + std::to_string(n) + ".json")));
            if (!f.open(QIODevice::ReadOnly)) break;
            out.push_back(QJsonDocument::fromJson(f.readAll()).object());
        }
        return out;
    }

    qortest::TempDir dir;
    QProcess process;
    std::string caFile;
    int port = 0;
};

}  // namespace qortest
