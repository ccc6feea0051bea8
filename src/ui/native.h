// Small services of the desktop: launcher files, the program's string table and the
// kind of drive a folder lies on.
#pragma once

#include <string>

namespace ui {

struct DesktopEntry {
  std::string name;     // shown under the launcher
  std::string exec;     // the program to start
  std::string icon;     // icon file
  std::string comment;  // description
  std::string path;     // working folder
  std::string hot_key;  // kept for desktops that read it; none binds it by itself
};
// Writes a freedesktop application entry to file: beside it first, then renamed over
// it, so a failed write leaves no half-written file. False when it cannot be written.
bool write_desktop_entry(const std::string& file, const DesktopEntry& entry);
// The text of a desktop-entry file for the entry (values escaped, Exec quoted).
std::string desktop_entry_text(const DesktopEntry& entry);

// The program's own string table holds no strings: every number gives an empty text.
std::string string_resource(int number);

// Drive-type codes: 0 unknown, 1 no such folder, 2 removable, 3 fixed, 4 remote,
// 5 CD-ROM, 6 RAM disk.
enum DriveType {
  kDriveUnknown,
  kDriveNoRoot,
  kDriveRemovable,
  kDriveFixed,
  kDriveRemote,
  kDriveCdRom,
  kDriveRam
};
// The kind of drive the folder's mount point lies on, from the mount table; a root in
// the form "C:\" names nothing here.
int drive_type(const std::string& folder);
// The same from a given mount table text and block-device folder (for tests).
int drive_type_in(const std::string& folder, const std::string& mountinfo,
                  const std::string& sys_dev_block);

}  // namespace ui
