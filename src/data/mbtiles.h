#pragma once
// A map for use without a network: an MBTiles file (SQLite), its images in the table `tiles`
// (zoom_level, tile_column, tile_row counted from the south as TMS does, tile_data) and its
// description in `metadata` (name/value: minzoom, maxzoom, attribution). Only read.

#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QSqlDatabase;

class MbTiles
{
public:
    explicit MbTiles(QString path);
    ~MbTiles();
    MbTiles(const MbTiles &) = delete;
    MbTiles &operator=(const MbTiles &) = delete;

    // Opens the file and reads its metadata: Missing when there is no file, Damaged when it
    // is no MBTiles file.
    Result<void> open();
    int minZoom() const { return m_minZoom; }
    int maxZoom() const { return m_maxZoom; }
    const QString &attribution() const { return m_attribution; }

    // The image of a tile named as a tile server names it (row counted from the north);
    // nullopt where the file has none.
    Result<std::optional<QByteArray>> tile(int z, int x, int y);

private:
    QString m_path;
    QString m_name;
    int m_minZoom = 0;
    int m_maxZoom = 19;
    QString m_attribution;
};
