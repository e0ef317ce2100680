#include "tests/support/local_http_server.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMetaObject>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

// A self-signed certificate for 127.0.0.1, valid from 2000 to 2100, made with
// `openssl ca -selfsign` for these tests only.
constexpr char certificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABOZ0u6DgmVpaIk9l
qiQqhorPsukDNbEMsG/yrhlqEvvKJR0YnLsGFg7XXOGUUwYba+TrzwGfKUL0Z/Nx
ByK4dpmjQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQUoFMYG7lXzozkiAOyK6lek+AHYC0wCgYIKoZIzj0EAwIDSAAwRQIgEkUy
MqfyJ0J0I3EtT80W0x8vVS7z8jXrI23EYj5/WLcCIQC9CgpTnZo/h0euV0LchDoV
XkaNoaH97JdHqn9JHNHkxw==
-----END CERTIFICATE-----
)";

constexpr char privateKeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgVpSM/MVlW3gr6siH
izyPvFpGfawIgbBnOvlicr8GZmChRANCAATmdLug4JlaWiJPZaokKoaKz7LpAzWx
DLBv8q4ZahL7yiUdGJy7BhYO11zhlFMGG2vk688BnylC9GfzcQciuHaZ
-----END PRIVATE KEY-----
)";

QSslCertificate certificate()
{
    return QSslCertificate(QByteArray(certificatePem), QSsl::Pem);
}

QSslConfiguration serverConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate());
    configuration.setPrivateKey(QSslKey(QByteArray(privateKeyPem), QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void respond(QTcpSocket* socket, const HttpAnswer& answer)
{
    if (answer.mode == HttpAnswer::Mode::Silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                      reasonPhrase(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += bytes(name) + ": " + bytes(value) + "\r\n";
    if (answer.mode == HttpAnswer::Mode::Complete)
        head += "Content-Length: " + QByteArray::number(qsizetype(answer.body.size())) + "\r\n";
    else if (answer.mode == HttpAnswer::Mode::CutShort)
        head += "Content-Length: " + QByteArray::number(qsizetype(answer.promised)) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (answer.pieces <= 1) {
        socket->write(bytes(answer.body));
        if (answer.closes)
            socket->disconnectFromHost();
        return;
    }
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, answer] {
        const std::size_t size = answer.body.size();
        const std::size_t from = size * std::size_t(*sent) / std::size_t(answer.pieces);
        ++*sent;
        const std::size_t to = size * std::size_t(*sent) / std::size_t(answer.pieces);
        socket->write(bytes(answer.body.substr(from, to - from)));
        if (*sent < answer.pieces)
            return;
        timer->stop();
        if (answer.closes)
            socket->disconnectFromHost();
    });
    timer->start(answer.pause);
}

} // namespace

HttpAnswer HttpAnswer::keptOpen() const
{
    HttpAnswer answer = *this;
    answer.closes = false;
    return answer;
}

HttpAnswer HttpAnswer::ok(std::string body)
{
    return withStatus(200, std::move(body));
}

HttpAnswer HttpAnswer::withStatus(int status, std::string body)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer HttpAnswer::redirect(std::string location, int status)
{
    HttpAnswer answer = withStatus(status);
    answer.headers.emplace_back("Location", std::move(location));
    return answer;
}

HttpAnswer HttpAnswer::noLength(std::string body)
{
    HttpAnswer answer = ok(std::move(body));
    answer.mode = Mode::NoLength;
    return answer;
}

HttpAnswer HttpAnswer::cutShort(std::string body, std::size_t promised)
{
    HttpAnswer answer = ok(std::move(body));
    answer.mode = Mode::CutShort;
    answer.promised = promised;
    return answer;
}

HttpAnswer HttpAnswer::slow(std::string body, int pieces, std::chrono::milliseconds pause)
{
    HttpAnswer answer = ok(std::move(body));
    answer.pieces = pieces;
    answer.pause = pause;
    return answer;
}

HttpAnswer HttpAnswer::silent()
{
    HttpAnswer answer;
    answer.mode = Mode::Silent;
    return answer;
}

LocalHttpServer::LocalHttpServer(Scheme scheme)
    : m_scheme(scheme)
    , m_thread(std::make_unique<QThread>())
{
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            QTcpServer* server = nullptr;
            if (m_scheme == Scheme::Https) {
                auto* sslServer = new QSslServer(m_context);
                sslServer->setSslConfiguration(serverConfiguration());
                server = sslServer;
            } else {
                server = new QTcpServer(m_context);
            }
            // Also a TLS connection is only pending once its handshake is done.
            QObject::connect(server, &QTcpServer::pendingConnectionAvailable, m_context,
                             [this, server] {
                                 while (QTcpSocket* socket = server->nextPendingConnection())
                                     accept(socket);
                             });
            if (server->listen(QHostAddress::LocalHost, 0))
                m_port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (m_port == 0) {
        m_context->deleteLater();
        m_thread->quit();
        m_thread->wait();
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
}

LocalHttpServer::~LocalHttpServer()
{
    // The thread deletes what it still holds as it ends: the server and any
    // connection left open by a silent answer.
    m_context->deleteLater();
    m_thread->quit();
    m_thread->wait();
}

std::string LocalHttpServer::address() const
{
    return (m_scheme == Scheme::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") +
           std::to_string(m_port);
}

void LocalHttpServer::serve(const std::string& path, HttpAnswer answer)
{
    const std::lock_guard lock(m_mutex);
    for (auto& [served, old] : m_answers) {
        if (served == path) {
            old = std::move(answer);
            return;
        }
    }
    m_answers.emplace_back(path, std::move(answer));
}

std::vector<std::string> LocalHttpServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

HttpAnswer LocalHttpServer::answerFor(const std::string& path)
{
    const std::lock_guard lock(m_mutex);
    m_requests.push_back(path);
    for (const auto& [served, answer] : m_answers) {
        if (served == path)
            return answer;
    }
    return HttpAnswer::withStatus(404, "not found");
}

void LocalHttpServer::accept(QTcpSocket* socket)
{
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto request = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    const auto onData = [this, socket, request, answered] {
        *request += socket->readAll();
        if (*answered || !request->contains("\r\n\r\n"))
            return;
        *answered = true;
        // "GET /path HTTP/1.1"
        const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
        respond(socket, answerFor(words.size() == 3 ? words[1].toStdString() : std::string()));
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, onData);
    if (socket->bytesAvailable() > 0)
        onData();
}

std::string refusingAddress()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    const auto port = server.serverPort();
    server.close();
    return "http://127.0.0.1:" + std::to_string(port);
}

std::string localServerCertificatePem()
{
    return certificatePem;
}

} // namespace testing_support
