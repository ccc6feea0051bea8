// Process start-up, the action guard, messages, sounds, shell and files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window.h"

namespace ui {

// Creates the toolkit's state and takes the instance lock for this executable.
// Returns true when another process of the same executable file holds it already.
bool toolkit_startup(int& argc, char** argv);
// The toolkit's state alone (an application object and the layer's event filter),
// for programs such as tests that create their own application object.
void toolkit_init(int& argc, char** argv);

// Runs one action of the system inside the guard: an exception shows the "Program
// Error" stop box once, releases every window and ends the process with code 0.
void run_guarded(const std::function<void()>& action);

// Marks a routine in the chain of calls that the error box reports.
class CallFrame {
 public:
  explicit CallFrame(const char* name);
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

 private:
  const char* name_;
  int uncaught_;
};

// Ends the process after the release actions of all windows ran and every table was
// closed.
[[noreturn]] void end_process(int code);

// Run before the process ends (the table layer closes its tables here).
void add_shutdown_action(std::function<void()> action);

// From now on the system or the session asking the program to end (SIGTERM, SIGINT,
// SIGHUP) runs the termination actions in the order added, each as an action of the
// main window, and then ends the run as the release of the main window does. Any of the
// three that comes while that runs is the same request; an end not over five seconds
// after the first ends the process at once, with the status the end would have had. A
// signal ignored when the program started stays ignored. toolkit_startup calls it.
void end_on_termination_signals();
void add_termination_action(Action action);
// The status with which an end the system asks for ends the process before the main
// window is defined (0 until set): a start that fails sets its own.
void set_termination_status(int code);
// While the program ends at the system's request, writes what a box would have said
// ("title: text") on the standard error output and is true; else false, and the caller
// shows its box. A question so told takes the answer of its box closed unanswered.
bool told_without_a_box(const std::string& title, const std::string& text);

void stop_message_box(const std::string& title, const std::string& text);
void warning_beep();
// A URL as it stands; a mail address (its at sign) as a new message; an existing file
// (relative to the current folder) with its program; anything else as a web address.
void shell_open(const std::string& document);
// Opens a local document (relative to the current folder) with the desktop's handler for
// its type (xdg-open, when xdg-mime names one), and when that fails at once with each of
// the viewers in turn. When none shows it, not_shown is told why (in Russian, for the
// user; it may hold line breaks), naming each program tried with its exit code and the
// first line of its error output: at once, or, when the programs started on it failed
// soon after, as an action of the window that asked.
void open_document(const std::string& path, const std::string& mime_type,
                   const std::vector<std::string>& viewers,
                   std::function<void(const std::string&)> not_shown);

// Files and folders. Paths use "/".
std::string executable_path();
std::string executable_folder();
std::string temp_folder();  // the user's scratch root: TMPDIR or /tmp, no trailing "/"
int change_folder(const std::string& folder);  // 0 when it became the current folder
std::string current_folder();
// Makes one folder; false, with the system's reason in why, when it cannot.
bool make_folder(const std::string& folder, std::string* why = nullptr);
struct FileEntry {
  std::string name;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch
};
// Plain files of a folder that match the mask, in case-insensitive name order (Latin and
// Cyrillic letters alike). A folder that cannot be read lists nothing, with the system's
// reason in why.
std::vector<FileEntry> list_files(const std::string& folder, const std::string& mask,
                                  std::string* why = nullptr);
bool delete_file(const std::string& path);
std::int64_t file_size(const std::string& path);
std::string file_name_without_folder(const std::string& path);
// The most bytes that one file name may have in the folder (255 where the file system
// does not say).
std::size_t longest_file_name(const std::string& folder);
// Writes the bytes as the whole file or not at all: they go to a file beside it that
// takes its place only when complete, so a reader never meets half of them and a failed
// write leaves what stood there before. The file gets the mode given, or without one the
// mode of a newly created file (0666 less the umask), whatever mode an earlier file had.
// A link keeps its place and its file is written; a device or a pipe is written into,
// never replaced. False when it cannot be written whole, with why naming the file and
// the system's reason ("не удаётся создать ..." or "не удаётся записать ...").
bool write_whole_file(const std::string& path, std::string_view bytes,
                      std::optional<unsigned> mode = std::nullopt, std::string* why = nullptr);

// True when the instance lock of this executable was held by another process.
bool instance_already_running();
// Why the lock could not be taken, so that a second start could not be told (the file
// or folder and the system's reason); empty when it was taken or is held by another.
std::string instance_lock_fault();

// The scratch folder must be a real folder of this user, mode 0700: a symbolic link
// or someone else's folder of that name is never written into.
bool private_folder_usable(const std::string& folder);
// Why an existing folder of that name is not such a folder (in Russian, for the user);
// empty when it is one or does not exist.
std::string private_folder_fault(const std::string& folder);
// Makes the folder with mode 0700; false, with the system's reason in why, when it cannot.
bool make_private_folder(const std::string& folder, std::string* why = nullptr);
// A fresh private folder "<parent>/<stem>-XXXXXX"; empty (with the system's reason in
// why) when none can be made.
std::string make_unique_private_folder(const std::string& parent, const std::string& stem,
                                       std::string* why = nullptr);
std::string user_id_text();

// Tooltips of windows defined from now on are shown as balloons.
void set_balloon_tooltips();

// Test seams.
void set_executable_path_for_tests(const std::string& path);
// The screen size reported from now on; 0 x 0 gives the primary screen's again.
void set_screen_size_for_tests(int width, int height);

}  // namespace ui
