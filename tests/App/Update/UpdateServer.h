#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QThread>

#include <atomic>
#include <functional>

// A test authority and certificates made afresh at run time with the openssl tool.
struct TestCertificates {
    QSslCertificate authority { QByteArray() };
    // Signed by the authority, for 127.0.0.1 and 127.0.0.2.
    QSslCertificate leaf { QByteArray() };
    QSslKey leafKey;
    // Self-signed for 127.0.0.1, outside the authority.
    QSslCertificate stranger { QByteArray() };
    QSslKey strangerKey;

    // Made once per process; null when the openssl command could not make them, which has
    // then been reported as a failure.
    static const TestCertificates& shared();
    bool complete() const;
};

// A small HTTPS server on a loopback address that answers scripted routes and records every
// request it reads. HTTP/1.1, one request per connection.
class UpdateServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Answer {
        // How the body goes out after the headers.
        enum class Sending {
            whole, // then the connection closes
            firstByte, // only its first byte, then nothing while the connection stays open
            endless, // no length, and zeros for as long as the client reads
        };
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Sending sending = Sending::whole;
    };
    struct Request {
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    UpdateServer(const QSslCertificate& certificate, const QSslKey& key, const QString& address = "127.0.0.1");

    void answer(const QByteArray& path, Answer answer) { m_routes[path] = std::move(answer); }
    QString origin() const;
    const QList<Request>& requests() const { return m_requests; }
    // The bytes of endless bodies handed to the network so far; read from any thread.
    qint64 streamed() const { return m_streamed; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QMap<QByteArray, Answer> m_routes;
    QList<Request> m_requests;
    std::atomic<qint64> m_streamed = 0;
};

// An UpdateServer with its own thread, so that it goes on sending while the test's thread is
// busy. `routes` sets its answers in that thread before it takes connections.
class ServerThread
{
public:
    ServerThread(const std::function<void(UpdateServer& server)>& routes);
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    const UpdateServer& server() const { return *m_server; }

private:
    QThread m_thread;
    QObject* m_context;
    UpdateServer* m_server = nullptr;
};
