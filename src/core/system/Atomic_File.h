#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/system/Paths.h"
#include "core/text/Result.h"

// When the rename of a new file into its folder is made durable: at once (the
// folder flushed after it), or Later, by the caller's Sync_Folder once it has
// renamed every file it writes there (one flush for them all).
enum class Folder_Sync { Now, Later };

// Writes Data to a new file beside File, flushes it to disk and renames it over
// File: a crash or a full disk leaves the old file or the new one, never half
// of one. The failure message names File and the system's reason.
Result<> Atomic_Write(const Std_Path& file, std::string_view data, Folder_Sync sync = Folder_Sync::Now);

// The same for a file of this user's alone, whatever the one it replaces was:
// Mode its permissions (POSIX), the owner this user.
Result<> Atomic_Write_Private(const Std_Path& file, std::string_view data, unsigned mode);

// Atomic_Write's, only where File does not hold Data already: whether it wrote.
Result<bool> Atomic_Write_If_Changed(const Std_Path& file, std::string_view data, Folder_Sync sync = Folder_Sync::Now);

// A file written piece by piece and put in place as Atomic_Write puts one: Open
// (File is checked as Atomic_Write checks it), Write the pieces (gathered into
// large writes), Commit; a stream ended without Commit, or failed, leaves the
// file that was there and no temporary one. Each failure names File.
class Atomic_Stream {
 public:
  explicit Atomic_Stream(Std_Path file, Folder_Sync sync = Folder_Sync::Now);
  ~Atomic_Stream();
  Atomic_Stream(const Atomic_Stream&) = delete;
  Atomic_Stream& operator=(const Atomic_Stream&) = delete;

  Result<> Open();
  Result<> Write(std::string_view data);
  Result<> Commit();
  const Std_Path& File() const { return File_; }

 private:
  friend Result<> Atomic_Write_Private(const Std_Path& file, std::string_view data, unsigned mode);
  // Mode: the new file's permissions, or -1 to take the replaced file's (and
  // its owner where this user may); Check: refuse a read-only file.
  Atomic_Stream(Std_Path file, Folder_Sync sync, int mode, bool check);
  Result<> Put(std::string_view data);
  void Abandon();
  struct Place;  // the temporary file, while it is written
  Std_Path File_;
  Folder_Sync Sync_;
  int Mode_;
  bool Check_;
  std::string Buffer_;
  std::unique_ptr<Place> Place_;
};

// Tells the writer that this process made Folder just now: it holds no
// temporary file of a writer that died before, so none is looked for there.
void Note_Folder_Made(const Std_Path& folder);

// Makes the names in Folder (a file renamed or made there) durable; a folder
// that cannot be opened is no failure (Windows makes renames durable itself).
void Sync_Folder(const Std_Path& folder);

// What Atomic_Write finds first: a File that is there and that this user may not
// replace (made read-only, or no write right) is refused, as editors leave it.
// Success for a file that is not there.
Result<> Check_Replaceable(const Std_Path& file);
