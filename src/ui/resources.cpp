#include "ui/resources.h"

#include <QByteArray>
#include <QFileInfo>
#include <QResource>
#include <QString>

namespace ui {

Resource read_resource(const std::optional<std::string>& module, const std::string& type,
                       const std::string& name) {
  // A bundle's resources are mapped under a root of their own, so that a name asked of a
  // bundle finds that bundle's resource only, never the executable's own of that name.
  static int bundles = 0;
  QString bundle, root;
  if (module) {
    bundle = QString::fromLocal8Bit(module->c_str());
    root = QStringLiteral("/orvex-module-%1").arg(++bundles);
    if (!QResource::registerResource(bundle, root)) return {ResourceStatus::bundle_not_loaded, {}};
  }
  struct Unload {
    const QString &bundle, &root;
    ~Unload() {
      if (!bundle.isEmpty()) QResource::unregisterResource(bundle, root);
    }
  } unload{bundle, root};

  const QString path = QStringLiteral(":") + root + "/" + QString::fromUtf8(type.c_str()) + "/" +
                       QString::fromUtf8(name.c_str());
  QResource res(path);
  if (!res.isValid() || !QFileInfo(path).isFile()) return {ResourceStatus::not_found, {}};
  if (res.uncompressedSize() == 0) return {ResourceStatus::empty, {}};
  if (res.data() == nullptr) return {ResourceStatus::no_data, {}};
  QByteArray bytes = res.uncompressedData();
  if (bytes.isEmpty()) return {ResourceStatus::unreadable, {}};
  return {ResourceStatus::ok,
          std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
}

}  // namespace ui
