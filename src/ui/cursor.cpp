// Mouse cursors from the program's resources: Windows cursor files, whose hot spot
// stands in the directory entry where an icon keeps its planes and bit count.
#include <QFile>
#include <QPixmap>

#include <cstdint>

#include "ui/internal.h"

namespace ui::detail {

namespace {

std::uint32_t le(const QByteArray& b, qsizetype at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + i]);
  return v;
}

// The first image of a cursor file, when it is a 32-bit picture with alpha.
QImage cursor_image(const QByteArray& file) {
  const qsizetype entry = 6, offset = qsizetype(le(file, entry + 12, 4));
  if (offset < 0 || offset + 40 > file.size()) return {};
  const int w = int(le(file, offset + 4, 4)), h = int(le(file, offset + 8, 4)) / 2;
  const int bits = int(le(file, offset + 14, 2));
  if (bits != 32 || w <= 0 || h <= 0 || w > 256 || h > 256) return {};
  const qsizetype pixels = offset + qsizetype(le(file, offset, 4));
  if (pixels + qsizetype(w) * h * 4 > file.size()) return {};
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const qsizetype at = pixels + (qsizetype(h - 1 - y) * w + x) * 4;
      img.setPixel(x, y,
                   qRgba(std::uint8_t(file[at + 2]), std::uint8_t(file[at + 1]),
                         std::uint8_t(file[at]), std::uint8_t(file[at + 3])));
    }
  return img;
}

}  // namespace

QCursor cursor_resource(const std::string& name) {
  QFile f(qs(":/CURSOR/" + name));
  if (!f.open(QIODevice::ReadOnly)) return QCursor(Qt::ArrowCursor);
  const QByteArray file = f.readAll();
  if (file.size() < 22 || le(file, 2, 2) != 2 || le(file, 4, 2) < 1)
    return QCursor(Qt::ArrowCursor);
  QImage img = cursor_image(file);
  if (img.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(img), int(le(file, 10, 2)), int(le(file, 12, 2)));
}

}  // namespace ui::detail
