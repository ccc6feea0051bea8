// The member archive: an 8-character decimal directory length, a directory of
// "name#size^" entries (the comment entry first), the comment, then the members' bytes
// in directory order. And the copy of a resource of the executable into a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/value.h"

namespace shell {

struct ArchiveEntry {
  std::string name;  // as in the directory, in UTF-8
  std::int64_t offset = 0;
  std::int64_t size = 0;
};

// Writes the archive from the member files in the order given; with compress true every
// member is stored as the 4-byte length and LZSS stream (made in "compr.tmp" in the
// current folder, which stays). Without a comment text the comment is one blank.
// False, with no archive left at the output path, when a member cannot be read or
// packed, its name cannot stand in the directory, or the output cannot be written
// whole; the archive is written beside the output and renamed into place.
bool MERGEFILE(const std::string& output, const std::vector<std::string>& files,
               const base::Value& compress, const base::Value& comment = {});

// The archive's comment (the bytes of its first entry); empty for an archive that
// cannot be read.
std::string EXTRFILE(const std::string& archive);

// Writes the named members (none: every member after the comment) into files named
// folder + the entry's name; each asked name takes the first entry whose name begins
// with it. With decompress true the members are unpacked on the way. A member that
// cannot be written whole leaves no file. Always deletes folder + "compr.tmp" and
// returns an empty text. The first file that could not be opened, read or written goes
// to why, named with the system's reason; a damaged archive, which writes what it can,
// leaves why empty.
std::string EXTRFILE(const std::string& archive,
                     const std::optional<std::vector<std::string>>& names,
                     const base::Value& decompress = false, const std::string& folder = "",
                     std::string* why = nullptr);

// The directory of length D that starts at byte 8 of the archive.
std::vector<ArchiveEntry> READDESCR(std::FILE* archive, std::int64_t length);

// Copies the resource ":/TYPE/NAME" (of a resource bundle file when a module is given)
// into the output file, written over from its start. 0 when done; 1 bundle not
// loadable, 2 no such resource, 3 resource without data, 4 empty resource, 5 resource
// that cannot be unpacked, 6 output not openable, 7 the resource could not be written
// whole (an output file that this call created is then removed). With 6 and 7, why
// names the output file and gives the system's reason.
int RESTOFILE(const std::optional<std::string>& module, const std::string& name,
              const std::string& type, const std::string& output, std::string* why = nullptr);

}  // namespace shell
