/*
 * Makes test certificates with the openssl tool and runs a scripted HTTPS server on them. The
 * certificates are built once per process in a temporary folder and then kept in memory. Each
 * connection gets an encrypted socket that gathers bytes until the request headers end, records
 * the request, looks its path up in the routes and sends the scripted answer whole, as one byte,
 * or as an endless stream. ServerThread creates and destroys such a server inside another thread
 * through blocking calls, so its routes stand before its constructor returns.
 */
#include "UpdateServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Runs the openssl command in `folder`; a missing command or a failed run is a failure that
// names it, and the certificates then stay null.
bool openssl(const QString& folder, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "The openssl command is missing (scripts/setup installs it); the test certificates "
                         "cannot be made.";
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Waits at most 30 seconds. The exit code is looked at only after a normal exit, as a crashed
    // process has no meaningful one.
    const bool ran
        = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_TRUE(ran) << "openssl " << arguments.join(u' ').toStdString() << ": "
                     << process.readAllStandardError().toStdString();
    return ran;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

const TestCertificates& TestCertificates::shared()
{
    // The lambda runs on the first call only. Initialising a local static is thread-safe, so a
    // server's thread and the test's thread may both ask first and still share one set.
    static const TestCertificates certificates = [] {
        // The folder goes when the lambda returns, so every certificate and key must be loaded
        // before that.
        QTemporaryDir dir;
        const QString d = dir.path();
        QFile extensions(d + "/leaf.ext");
        extensions.open(QIODevice::WriteOnly);
        extensions.write("subjectAltName=IP:127.0.0.1,IP:127.0.0.2,DNS:localhost\nextendedKeyUsage=serverAuth\n"
                         "basicConstraints=CA:FALSE\n");
        // Closing flushes the text to disk, where openssl, a separate process, reads it in the
        // third step.
        extensions.close();
        const QStringList key { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes" };
        // The order matters: the first step makes the ca.pem and ca.key that the third signs with,
        // and the second makes the leaf.csr that the third turns into leaf.pem. The fourth depends
        // on none of them.
        const QList<QStringList> steps {
            QStringList { "req", "-x509" } + key
                + QStringList { "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Brimcove Test CA",
                    "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign" },
            QStringList { "req" } + key
                + QStringList { "-keyout", "leaf.key", "-out", "leaf.csr", "-subj", "/CN=127.0.0.1" },
            { "x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                "leaf.pem", "-days", "2", "-extfile", "leaf.ext" },
            QStringList { "req", "-x509" } + key
                + QStringList { "-keyout", "stranger.key", "-out", "stranger.pem", "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" },
        };
        for (const QStringList& step : steps)
            if (!openssl(d, step))
                return TestCertificates {};
        return TestCertificates {
            QSslCertificate(contents(d + "/ca.pem")),
            QSslCertificate(contents(d + "/leaf.pem")),
            QSslKey(contents(d + "/leaf.key"), QSsl::Ec),
            QSslCertificate(contents(d + "/stranger.pem")),
            QSslKey(contents(d + "/stranger.key"), QSsl::Ec),
        };
    }();
    return certificates;
}

bool TestCertificates::complete() const
{
    return !authority.isNull() && !leaf.isNull() && !leafKey.isNull() && !stranger.isNull() && !strangerKey.isNull();
}

UpdateServer::UpdateServer(const QSslCertificate& certificate, const QSslKey& key, const QString& address)
    : m_certificate(certificate)
    , m_key(key)
{
    // Port 0 lets the system pick a free port, so several servers can run side by side; origin()
    // tells which port it was.
    EXPECT_TRUE(listen(QHostAddress(address), 0)) << errorString().toStdString();
}

QString UpdateServer::origin() const
{
    return serverAddress().toString() + QLatin1Char(':') + QString::number(serverPort());
}

void UpdateServer::incomingConnection(qintptr descriptor)
{
    // The socket is a child of the server, so one still open when the server is destroyed goes
    // with it.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // Deletion is deferred because the signal comes from inside the socket's own code.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::errorOccurred, socket, [socket] { socket->disconnectFromHost(); });
    // A request may arrive in pieces, so the bytes so far are kept in a property of the socket.
    // "GET /a HTTP/1.1\r\nHo" holds no blank line yet and waits for the next readyRead.
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        socket->setProperty("buffer", buffer);
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0 || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        // Splitting at \n leaves a \r on each line, which trimming removes from the headers. "GET
        // /feed HTTP/1.1" gives the path "/feed"; value() yields an empty path for a malformed
        // line instead of reading out of range.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        request.path = lines.value(0).split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers[line.left(colon).toLower()] = line.mid(colon + 1).trimmed();
        }
        m_requests.append(request);
        const Answer answer = m_routes.value(request.path, Answer { 404, "missing", {} });
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
        // An endless body counts as having a length so that none is added. A scripted
        // Content-Length, in any case of letters, also stands in place of the computed one.
        bool hasLength = answer.sending == Answer::Sending::endless;
        for (const auto& [name, value] : answer.headers) {
            response += name + ": " + value + "\r\n";
            hasLength = hasLength || name.toLower() == "content-length";
        }
        if (!hasLength)
            response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        switch (answer.sending) {
        case Answer::Sending::whole:
            socket->write(response + answer.body);
            socket->disconnectFromHost();
            break;
        case Answer::Sending::firstByte:
            // The computed Content-Length counts the whole body, so the client is left waiting for
            // the rest.
            socket->write(response + answer.body.left(1));
            break;
        case Answer::Sending::endless: {
            socket->write(response);
            // Keeps about a megabyte on its way, topped up as the client takes it.
            const auto topUp = [this, socket] {
                static const QByteArray chunk(256 * 1024, '\0');
                // Counts both the plain bytes waiting and the encrypted ones. From empty, four
                // chunks of 256 KiB reach the 1024 KiB mark and end the loop.
                while (socket->encryptedBytesToWrite() + socket->bytesToWrite() < 1024 * 1024) {
                    socket->write(chunk);
                    m_streamed += chunk.size();
                }
            };
            connect(socket, &QSslSocket::encryptedBytesWritten, socket, topUp);
            // The signal comes only after something was sent, so the first chunks must be written
            // by hand.
            topUp();
            break;
        }
        }
    });
    // Comes last, as the handshake needs the certificate and key set above.
    socket->startServerEncryption();
}

ServerThread::ServerThread(const std::function<void(UpdateServer&)>& routes)
    : m_context(new QObject)
{
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // Blocks until the server exists and has its routes, which is why the lambda may capture by
    // reference. Creating the server here ties it and its sockets to this thread's event loop.
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            const TestCertificates& certificates = TestCertificates::shared();
            m_server = new UpdateServer(certificates.leaf, certificates.leafKey);
            routes(*m_server);
        },
        Qt::BlockingQueuedConnection);
}

ServerThread::~ServerThread()
{
    // The server must be deleted in the thread it lives in, while that thread's event loop still
    // runs; quitting first would leave this call waiting for good.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_server;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    // Destroying a QThread that still runs aborts the program.
    m_thread.wait();
}
