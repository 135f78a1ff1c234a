/*
 * Plays a small HTTP tile server inside the test's own event loop, without a thread. read()
 * gathers bytes per socket until the request head is complete, records it and starts a timer;
 * answer() then writes one response and closes the connection. Tests steer it through the public
 * fields and read the counters afterwards. The delay is fixed when a request arrives, but mode,
 * validators and Cache-Control are looked up when the answer goes out.
 */
#pragma once
// A tile server of the tests' own on 127.0.0.1: answers every GET with a PNG made on the
// spot (or as told: 404, 500, a broken image, late, 304 for a known validator), counts the
// requests and how many were open at once, and keeps each request's headers.

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class TileServer : public QObject
{
public:
    enum class Mode { Png, NotFound, ServerError, Broken, Slow };

    TileServer()
    {
        // Port 0 lets the system pick a free one, so several servers can run side by side;
        // urlTemplate() reads it back.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QString urlTemplate() const
    {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(m_server.serverPort());
    }
    static QByteArray png(int z, int x, int y)
    {
        QImage image(256, 256, QImage::Format_RGB32);
        // The hue follows from the tile numbers, so neighbouring tiles look different: z 1, x 2, y
        // 3 gives 74 + 273 + 13 = 360, hue 0.
        image.fill(QColor::fromHsv((x * 37 + y * 91 + z * 13) % 360, 80, 230));
        // The temporary painter ends with this statement, before the image is saved.
        QPainter(&image).drawText(20, 40, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    Mode mode = Mode::Png;
    int delayMs = 0; // before each answer
    QByteArray cacheControl; // sent with each answer where set
    QByteArray etag, lastModified; // sent with each 200; a request naming them gets a 304

    int requests = 0;
    int open = 0;
    int mostOpen = 0;
    QList<QHash<QByteArray, QByteArray>> headers; // per request, names in lower case
    QStringList paths;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The lines have to be cut out before m_buffers.remove(), which ends the life of what
        // buffer refers to.
        const QList<QByteArray> lines = buffer.left(buffer.indexOf("\r\n\r\n")).split('\n');
        m_buffers.remove(socket);
        QHash<QByteArray, QByteArray> fields;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                fields.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const QByteArray path = lines.value(0).split(' ').value(1);
        ++requests;
        headers.append(fields);
        paths.append(QString::fromLatin1(path));
        ++open;
        mostOpen = std::max(mostOpen, open);
        const int delay = mode == Mode::Slow ? 5000 : delayMs;
        // With the socket as its context the timer is dropped along with it, so no answer is
        // written to a deleted socket.
        QTimer::singleShot(delay, socket, [this, socket, path, fields] { answer(socket, path, fields); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void answer(QTcpSocket *socket, const QByteArray &path, const QHash<QByteArray, QByteArray> &fields)
    {
        --open;
        QByteArray status = "200 OK", body, extra;
        // "/12/5/7.png" splits into an empty part, 12, 5 and 7.png; a part that is absent or not a
        // number becomes 0.
        const QList<QByteArray> parts = path.split('/');
        const int z = parts.value(1).toInt(), x = parts.value(2).toInt(),
                  y = parts.value(3).split('.').value(0).toInt();
        if (!cacheControl.isEmpty())
            extra += "Cache-Control: " + cacheControl + "\r\n";
        // A matching validator is tested before the mode, so even NotFound and ServerError then
        // answer 304.
        if ((!etag.isEmpty() && fields.value("if-none-match") == etag)
            || (!lastModified.isEmpty() && fields.value("if-modified-since") == lastModified)) {
            status = "304 Not Modified";
        } else if (mode == Mode::NotFound) {
            status = "404 Not Found";
            body = "no tile";
        } else if (mode == Mode::ServerError) {
            status = "500 Internal Server Error";
            body = "broken";
        } else {
            body = mode == Mode::Broken ? QByteArray("\x89PNG\r\n\x1a\nkaputt") : png(z, x, y);
            if (!etag.isEmpty())
                extra += "ETag: " + etag + "\r\n";
            if (!lastModified.isEmpty())
                extra += "Last-Modified: " + lastModified + "\r\n";
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body);
        // disconnectFromHost() first sends what is still waiting to be written.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
