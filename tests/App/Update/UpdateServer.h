#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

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
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    struct Request {
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    UpdateServer(const QSslCertificate& certificate, const QSslKey& key, const QString& address = "127.0.0.1");

    void answer(const QByteArray& path, Answer answer) { m_routes[path] = std::move(answer); }
    QString origin() const;
    const QList<Request>& requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QMap<QByteArray, Answer> m_routes;
    QList<Request> m_requests;
};
