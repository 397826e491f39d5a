// The file layer: the game's backslash paths, relative to the game folder.
// Absolute paths and ".." are refused so no name can leave the folder.
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_backup.h"
#include "platform/platform.h"
#include "platform/static_pages.h"

namespace {

std::string gGameFolder;  // empty: the working directory
const GameFileStore* gStore = nullptr;

// The path with '/' separators, or "" when it is empty, absolute or climbs out.
// Into p, which is left empty when the path is refused; the file calls reuse
// one buffer, so a look-up allocates nothing.
void MapRelativePathInto(const char* path, std::string& p) {
  p.clear();
  if (!path || !path[0] || path[0] == '/' || path[0] == '\\') return;
  if (path[1] == ':') return;  // drive letter
  p.assign(path);
  // Separators turned, then no part may be "..". Library scans, since the
  // fuzz targets' loads look up hundreds of paths an input.
  char* const s = p.data();
  char* const end = s + p.size();
  for (char* c = s; (c = static_cast<char*>(std::memchr(c, '\\', end - c))) != nullptr; ++c)
    *c = '/';
  for (const char* d = std::strstr(s, ".."); d != nullptr; d = std::strstr(d + 1, "..")) {
    const bool startsPart = d == s || d[-1] == '/';
    const bool endsPart = d[2] == '\0' || d[2] == '/';
    if (startsPart && endsPart) {
      p.clear();
      return;
    }
  }
}

std::string MapRelativePath(const char* path) {
  std::string p;
  MapRelativePathInto(path, p);
  return p;
}

// Creates the folders above the file at rel (relative to the game folder).
void CreateParentFolders(const std::string& rel) {
  size_t slash = rel.find('/');
  while (slash != std::string::npos) {
    std::string dir = rel.substr(0, slash);
    if (!dir.empty()) {
      std::string full = gGameFolder.empty() ? dir : gGameFolder + "/" + dir;
      mkdir(full.c_str(), 0777);  // an existing folder is fine
    }
    slash = rel.find('/', slash + 1);
  }
}

// The full path of a relative one.
std::string FullPath(const std::string& rel) {
  return gGameFolder.empty() ? rel : gGameFolder + "/" + rel;
}

// Reads up to bytes of file into out a part at a time, writing only the
// pages of out whose bytes change. A page of zeros over a static table's
// page never touched is neither written nor read: on this system reading it
// brings it into memory too.
size_t ReadChangedPages(FILE* file, unsigned char* out, long bytes) {
  constexpr size_t kPage = 4096, kParts = 16;
  alignas(64) static unsigned char part[kParts * kPage];
  const size_t total = bytes > 0 ? static_cast<size_t>(bytes) : 0;
  size_t done = 0;
  while (done < total) {
    // Parts end on out's page boundaries, so each page is looked at whole.
    const size_t head = (kPage - reinterpret_cast<uintptr_t>(out + done) % kPage) % kPage;
    const size_t want = std::min(total - done, head + (head != 0 ? kParts - 1 : kParts) * kPage);
    const size_t got = std::fread(part, 1, want, file);
    // The pages the part lies on, its first and last perhaps in part.
    uint8_t touched[kParts + 1];
    const size_t pages = (got + (kPage - head) % kPage + kPage - 1) / kPage;
    StaticPagesTouched(out + done + head - (head != 0 ? kPage : 0), pages, touched);
    // The pages to write, then each run of them not yet in memory brought in
    // by one call (a fault a small page costs ten times as much).
    size_t at[kParts + 2], bytes[kParts + 1];
    bool write[kParts + 1];
    size_t count = 0;
    for (size_t p = 0; p < got; count++) {
      const size_t n = p < head ? std::min(got, head) : std::min(got - p, kPage);
      at[count] = p;
      bytes[count] = n;
      write[count] = touched[count] != 0 ? std::memcmp(out + done + p, part + p, n) != 0
                                         : !AllZeroBytes(part + p, n);
      p += n;
    }
    at[count] = got;
    for (size_t i = 0; i < count;) {
      size_t j = i;
      while (j < count && write[j] && touched[j] == 0) j++;
      if (j - i > 1) PopulatePages(out + done + at[i], at[j] - at[i]);
      i = std::max(j, i + 1);
    }
    for (size_t i = 0; i < count; i++) {
      if (write[i]) std::memcpy(out + done + at[i], part + at[i], bytes[i]);
    }
    done += got;
    if (got < want) break;
  }
  return done;
}

}  // namespace

void SetGameFolder(const char* dir) {
  gGameFolder = dir ? dir : "";
  while (gGameFolder.size() > 1 && gGameFolder.back() == '/') gGameFolder.pop_back();
}

std::string GameFilePath(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return "";
  return FullPath(rel);
}

static int IsWriteMode(const char* mode) {
  return std::strchr(mode, 'w') || std::strchr(mode, 'a');
}

// The full path of rel in a buffer the file calls reuse (no allocation).
static const char* FullPathOf(const std::string& rel) {
  if (gGameFolder.empty()) return rel.c_str();
  thread_local std::string full;
  full.assign(gGameFolder).append(1, '/').append(rel);
  return full.c_str();
}

// -1 when rel is not a regular file.
static long RelativeFileSize(const std::string& rel) {
  if (gStore) return gStore->Size(rel);
  struct stat st;
  if (stat(FullPathOf(rel), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

FILE* OpenGameFile(const char* path, const char* mode) {
  if (!mode) return nullptr;
  thread_local std::string rel;
  MapRelativePathInto(path, rel);
  if (rel.empty()) return nullptr;
  if (gStore) return gStore->Open(rel, mode);
  if (IsWriteMode(mode)) {
    CreateParentFolders(rel);
  } else if (RelativeFileSize(rel) < 0) {
    return nullptr;
  }
  return std::fopen(FullPathOf(rel), mode);
}

// OpenGameFileToRead on a path mapped already.
static FILE* OpenRelativeToRead(const std::string& rel, long* bytes) {
  *bytes = -1;
  if (rel.empty()) return nullptr;
  const long size = RelativeFileSize(rel);
  if (size < 0) return nullptr;
  if (gStore) {
    // A store's stream keeps the buffering it was made with.
    FILE* file = gStore->Open(rel, "rb");
    if (file != nullptr) *bytes = size;
    return file;
  }
  FILE* file = std::fopen(FullPathOf(rel), "rb");
  if (file == nullptr) return nullptr;
  // Unbuffered: a large read goes straight into the caller's memory, and
  // the stream neither asks the size again nor allocates a buffer.
  std::setvbuf(file, nullptr, _IONBF, 0);
  *bytes = size;
  return file;
}

FILE* OpenGameFileToRead(const char* path, long* bytes) {
  thread_local std::string rel;
  MapRelativePathInto(path, rel);
  return OpenRelativeToRead(rel, bytes);
}

namespace {

// Adds the data run [start, end) after those found (joining one it touches);
// 0 when runs is full, the last run then reaching size.
int AddRun(GameFileRun* runs, int& count, int max, long size, long start, long end) {
  if (count > 0 && start <= runs[count - 1].End) {
    runs[count - 1].End = std::max(runs[count - 1].End, end);
    return 1;
  }
  if (count == max) {
    runs[count - 1].End = size;
    return 0;
  }
  runs[count++] = {start, end};
  return 1;
}

// The runs from the file system's extent map in one call; -1 when it has none.
int ExtentRuns(int fd, long size, GameFileRun* runs, int max) {
  constexpr unsigned kExtents = 32;
  alignas(fiemap) unsigned char room[sizeof(fiemap) + kExtents * sizeof(fiemap_extent)] = {};
  fiemap* map = reinterpret_cast<fiemap*>(room);
  map->fm_start = 0;
  map->fm_length = static_cast<uint64_t>(size);
  map->fm_flags = FIEMAP_FLAG_SYNC;  // data still in memory is mapped too
  map->fm_extent_count = kExtents;
  if (ioctl(fd, FS_IOC_FIEMAP, map) != 0) return -1;
  int count = 0;
  for (unsigned i = 0; i < map->fm_mapped_extents; i++) {
    const fiemap_extent& e = map->fm_extents[i];
    const long start = static_cast<long>(e.fe_logical);
    if (start >= size) break;
    const long end = static_cast<long>(std::min<uint64_t>(e.fe_logical + e.fe_length, size));
    if (!AddRun(runs, count, max, size, start, end)) return count;
    // A full map may not be the whole file: the rest counts as data.
    if (i + 1 == kExtents && !(e.fe_flags & FIEMAP_EXTENT_LAST)) runs[count - 1].End = size;
  }
  return count;
}

// The runs by seeking from hole to data and back; -1 when the file system
// cannot tell.
int SeekRuns(int fd, long size, GameFileRun* runs, int max) {
  int count = 0;
  for (off_t at = 0; at < size;) {
    const off_t data = lseek(fd, at, SEEK_DATA);
    if (data < 0) return errno == ENXIO ? count : -1;
    if (data >= size) break;
    off_t hole = lseek(fd, data, SEEK_HOLE);
    if (hole <= data || hole > size) hole = size;
    if (!AddRun(runs, count, max, size, data, hole)) break;
    at = hole;
  }
  return count;
}

}  // namespace

int GameFileDataRuns(FILE* file, long size, GameFileRun* runs, int max) {
  if (size <= 0 || max <= 0) return 0;
  runs[0] = {0, size};
  if (file == nullptr) return 1;
  if (gStore) return gStore->DataRuns != nullptr ? gStore->DataRuns(file, size, runs, max) : 1;
  const int fd = fileno(file);
  if (fd < 0) return 1;
  int count = ExtentRuns(fd, size, runs, max);
  if (count < 0) count = SeekRuns(fd, size, runs, max);
  if (count < 0) {
    runs[0] = {0, size};
    count = 1;
  }
  return count;
}

long ReadGameFileAt(FILE* file, long at, void* out, long bytes) {
  if (file == nullptr || at < 0 || bytes <= 0) return 0;
  const int fd = gStore ? -1 : fileno(file);
  if (fd < 0) {
    if (std::fseek(file, at, SEEK_SET) != 0) return 0;
    return static_cast<long>(std::fread(out, 1, static_cast<size_t>(bytes), file));
  }
  long done = 0;
  while (done < bytes) {
    const ssize_t n = pread(fd, static_cast<char*>(out) + done, static_cast<size_t>(bytes - done),
                            static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int GameFileExists(const char* path) { return GameFileSize(path) >= 0 ? 1 : 0; }

long GameFileSize(const char* path) {
  thread_local std::string rel;
  MapRelativePathInto(path, rel);
  if (rel.empty()) return -1;
  return RelativeFileSize(rel);
}

long ReadGameFile(const char* path, void* out, long bytes) {
  if (bytes < 0) return -1;
  thread_local std::string rel;
  MapRelativePathInto(path, rel);
  if (rel.empty()) return -1;
  if (gStore && gStore->Read) return gStore->Read(rel, out, static_cast<size_t>(bytes));
  long size = 0;
  FILE* file = OpenRelativeToRead(rel, &size);
  if (file == nullptr) return -1;
  const size_t read = ReadChangedPages(file, static_cast<unsigned char*>(out), bytes);
  std::fclose(file);
  return static_cast<long>(read);
}

// A target that may be replaced: missing, or a regular file the owner may write.
static int MayReplace(const std::string& rel) {
  if (gStore) return 1;
  struct stat st;
  if (stat(FullPath(rel).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR);
}

// Writes size bytes of data to a file on the disk, each run of at least
// 16 whole blocks of zeros at a block's offset seeked over (the file system
// keeps it as a hole; a reader looks each one up, so a shorter run inside
// the file is written), the size set at the end. 1 when every step went
// through.
static int WriteWithHoles(FILE* file, const unsigned char* data, size_t size) {
  constexpr size_t kBlock = 4096, kLeastHole = 16 * kBlock;
  auto zeroBlock = [&](size_t at) {
    return size - at >= kBlock && AllZeroBytes(data + at, kBlock);
  };
  int ok = 1;
  size_t at = 0, written = 0;  // the bytes before written are in the file
  while (at < size && ok) {
    while (at < size && !zeroBlock(at)) at = std::min(size, at + kBlock);
    size_t zeros = at;
    while (zeros < size && zeroBlock(zeros)) zeros += kBlock;
    if (zeros - at < kLeastHole && zeros < size) {
      at = zeros;
      continue;
    }
    if (at > written) ok = std::fwrite(data + written, 1, at - written, file) == at - written;
    if (zeros > at && ok) ok = std::fseek(file, static_cast<long>(zeros), SEEK_SET) == 0;
    at = written = zeros;
  }
  if (size > written && ok)
    ok = std::fwrite(data + written, 1, size - written, file) == size - written;
  return ok && std::fflush(file) == 0 && ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}

// The bytes written to the game file path and flushed to the disk; 1 when
// every step went through.
static int WriteFlushed(const char* path, const void* data, int bytes) {
  FILE* file = OpenGameFile(path, "wb");
  if (file == nullptr) return 0;
  size_t size = static_cast<size_t>(bytes);
  int ok = 0;
  if (gStore) {
    ok = std::fwrite(data, 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
  } else {
    ok = WriteWithHoles(file, static_cast<const unsigned char*>(data), size);
    ok = fsync(fileno(file)) == 0 && ok;
  }
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

int WriteGameFileTemp(const char* path, const void* data, int bytes) {
  std::string rel = MapRelativePath(path);
  if (rel.empty() || bytes < 0 || !MayReplace(rel)) return 0;
  std::string temp = rel + ".tmp";
  const int ok = WriteFlushed(temp.c_str(), data, bytes);
  if (!ok) RemoveGameFileTemp(path);
  return ok;
}

int ReplaceGameFile(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty() || !MayReplace(rel)) return 0;
  std::string temp = rel + ".tmp";
  if (gStore) return gStore->Rename(temp, rel);
  return std::rename(FullPath(temp).c_str(), FullPath(rel).c_str()) == 0 ? 1 : 0;
}

int RemoveGameFileTemp(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return 0;
  return RemoveGameFile((rel + ".tmp").c_str());
}

int WriteGameFileSafely(const char* path, const void* data, int bytes) {
  if (!WriteGameFileTemp(path, data, bytes)) return 0;
  if (ReplaceGameFile(path)) return 1;
  RemoveGameFileTemp(path);
  return 0;
}

// Copies the game file rel to backup; 1 when whole.
static int CopyGameFile(const std::string& rel, const std::string& backup) {
  long size = RelativeFileSize(rel);
  if (size < 0) return 0;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (ReadGameFile(rel.c_str(), bytes.data(), size) != size) return 0;
  FILE* out = OpenGameFile(backup.c_str(), "wb");
  if (out == nullptr) return 0;
  int ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok) RemoveGameFile(backup.c_str());
  return ok;
}

int KeepGameFileBackup(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return 0;
  if (RelativeFileSize(rel) < 0) return 2;
  std::string backup = rel + ".bak";
  RemoveGameFile(backup.c_str());
  if (!gStore && link(FullPath(rel).c_str(), FullPath(backup).c_str()) == 0) return 1;
  return CopyGameFile(rel, backup);  // a store, or a disk without second names
}

int RestoreGameFileBackup(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return 0;
  std::string backup = rel + ".bak";
  if (gStore) return gStore->Rename(backup, rel);
  return std::rename(FullPath(backup).c_str(), FullPath(rel).c_str()) == 0 ? 1 : 0;
}

int RemoveGameFileBackup(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return 0;
  return RemoveGameFile((rel + ".bak").c_str());
}

int RemoveGameFile(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return 0;
  if (gStore) {
    gStore->Remove(rel);
  } else {
    unlink(FullPath(rel).c_str());  // never a folder of that name
  }
  return RelativeFileSize(rel) < 0;
}

int WriteGameFileInPlace(const char* path, const void* data, int bytes) {
  return bytes >= 0 && WriteFlushed(path, data, bytes) && GameFileSize(path) == bytes;
}

void SetGameFileStore(const GameFileStore* store) { gStore = store; }
