// The package's unpacking into update_new/ (zip and gzip-compressed tar, the
// names judged before anything is written, the limits, the modes), and the
// download thread: digest first, then the unpack.
#include "updater/unpack.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/https.h"
#include "support/https_server.h"
#include "support/package_forge.h"
#include "support/updater_wait.h"
#include "updater/release_check.h"
#include "updater/sha256.h"

namespace unpack_test {

using forge::Bytes;
using forge::TarEntry;
using forge::ZipEntry;

Bytes text(const std::string& s) { return forge::bytes_of(s); }

// Method 8 is deflate and 0 is stored. Each file's data holds its own name, so contents given to
// the wrong file show up, and the run of x gives deflate something to shorten.
std::vector<ZipEntry> zip_files(const std::vector<std::string>& names, u16 method = 8) {
  std::vector<ZipEntry> entries;
  for (const std::string& name : names) {
    ZipEntry e;
    e.name = name;
    e.data = text("file " + name + " " + std::string(200, 'x'));
    e.method = method;
    entries.push_back(e);
  }
  return entries;
}
Bytes zip_of(const std::vector<std::string>& names) { return forge::build_zip(zip_files(names)); }

std::vector<TarEntry> tar_files(const std::vector<std::string>& names) {
  std::vector<TarEntry> entries;
  for (const std::string& name : names) entries.push_back(TarEntry{name, text("file " + name)});
  return entries;
}
Bytes tgz(const std::vector<TarEntry>& entries) { return forge::gzip(forge::build_tar(entries)); }
Bytes tgz_of(const std::vector<std::string>& names) { return tgz(tar_files(names)); }

// All the names share the top folder k/, so these packages have a top folder of length 2.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> names;
  for (int k = 0; k < n; k++) names.push_back("k/f" + std::to_string(k));
  return names;
}

// lstat does not follow links, so even a symbolic link that leads nowhere counts as something
// written.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
// The mask drops the file type and keeps the permission bits; -1, which no mode can be, stands for
// a missing path.
int mode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Gives each test a program folder of its own. updater_unpack writes to update_new/ below it and
// leaves the list of files and the top folder's length in updater_context, where the tests read
// them.
class UpdaterUnpack : public testing::Test {
 protected:
  // Also called in the middle of tests for a fresh start: the new TempDir replaces the last one,
  // so files left by one case cannot be seen by the next.
  void SetUp() override {
    dir = std::make_unique<forge::TempDir>();
    // The program's folder is kept with its trailing slash.
    updater_context.program_folder = dir->path() + "/";
    updater_context.unpacked_files.clear();
    updater_context.top_folder_length = 0;
  }
  void TearDown() override {
    // Removes update_new/ while program_folder still names this test's folder.
    updater_clear_unpacked();
    updater_context.unpacked_files.clear();
  }
  std::string in_new(const std::string& name) const { return dir->file("update_new/" + name); }
  std::unique_ptr<forge::TempDir> dir;
};

// Each case gives a package, the files expected from it in archive order, and the top folder's
// length. An empty list means that the whole package is refused before update_new/ exists.
TEST_F(UpdaterUnpack, PackagesAndWhatTheyGive) {
  // Zips of every kind the writers make.
  std::vector<ZipEntry> with_folders = zip_files({"k/", "k/docs/", "k/docs/a.txt", "k/korvalis"});
  // A folder's entry has a name ending in a slash and no data.
  for (ZipEntry& e : with_folders)
    if (e.name.back() == '/') e.data.clear();
  std::vector<ZipEntry> mixed_methods = zip_files({"stored", "deflated"});
  mixed_methods[0].method = 0;
  std::vector<ZipEntry> method_12 = zip_files({"a", "b"});
  // Only the second entry has the unsupported method; the good first one must not be written
  // either.
  method_12[1].method = 12;
  method_12[1].raw = true;
  std::vector<ZipEntry> symlink = zip_files({"k/lib.so", "k/real"});
  // The upper 16 bits hold the Unix mode, here 0120777.
  symlink[0].attributes = 0xA1FF0000;  // a Unix symbolic link
  forge::ZipOptions descriptor;
  // In this style the sizes follow the file's data instead of standing in its local header.
  descriptor.style = forge::ZipStyle::descriptor;
  // 273 characters, well over the 100 of a tar header's name field, so the name has to come from
  // an entry of its own.
  const std::string long_path = "k/" + std::string(150, 'd') + "/" + std::string(120, 'n');
  // 522 characters, over the 511 that a name may have.
  const std::string too_long = "k/" + std::string(520, 'n');
  std::vector<TarEntry> long_names = forge::tar_long_name(long_path, text("long"));
  std::vector<TarEntry> pax = forge::tar_pax_path("k/by pax/" + std::string(130, 'p'), text("pax"));
  std::vector<TarEntry> prefixed = tar_files({"name"});
  // The prefix and the name are joined with a slash, giving k/prefix/name.
  prefixed[0].prefix = "k/prefix";
  std::vector<TarEntry> old_gnu = tar_files({"k/plain"});
  old_gnu[0].old_gnu = true;
  // A ustar header has its prefix at offset 345. Read that way, this file would come out as
  // 14534107100/k/plain.
  old_gnu[0].at_345 = "14534107100";  // an access time, no prefix
  std::vector<TarEntry> others = tar_files({"k/", "k/a", "k/link", "k/b"});
  // Type 5 is a folder and type 2 a symbolic link. Both are passed over without refusing the
  // package, and the file after the link must still be found.
  others[0].type = '5';
  others[2].type = '2';
  std::vector<TarEntry> pax_too_long = forge::tar_pax_path(too_long, text("x"));

  // Two gzip members: the second of the same length, other bytes.
  Bytes two_members = tgz_of({"k/a"});
  const Bytes second = tgz_of({"k/b"});
  // The size at the very end fits either member, so a check of that alone would let this through;
  // the package must be refused all the same.
  two_members.insert(two_members.end(), second.begin(), second.end());
  Bytes wrong_size = tgz_of({"k/a"});
  // The last four bytes of a gzip file are the inflated length, lowest byte first; this changes
  // its lowest bit.
  wrong_size[wrong_size.size() - 4] ^= 1;
  // Headers with their optional fields: an extra field of one subfield ("KV",
  // 296 bytes: a length word of 300 with both bytes used), and the name, the
  // comment and the header CRC together.
  forge::GzipHeader extra_field;
  // 0x28, 0x01 is 0x0128, or 296, lowest byte first. With the four bytes of the subfield's header
  // that makes 300, which is 0x012C and so needs both bytes of the length word.
  extra_field.extra = {'K', 'V', 0x28, 0x01};
  extra_field.extra.resize(300, 0xA5);
  forge::GzipHeader named;
  named.name = "korvalis-linux-x86_64.tar";
  named.comment = "release build";
  named.header_crc = true;
  const Bytes tar_ab = forge::build_tar(tar_files({"k/a", "k/b"}));

  // Claims of 5 x 256 MiB: over 1 GiB before anything is inflated.
  std::vector<ZipEntry> huge = zip_files({"1", "2", "3", "4", "5"});
  // Each claim is exactly the 256 MiB that one file may have, so only the sum, 1342177280 against
  // 1073741824, can refuse the package.
  for (ZipEntry& e : huge) {
    e.force_uncompressed = true;
    e.uncompressed = 268435456;
  }
  std::vector<ZipEntry> too_big = zip_files({"1"});
  too_big[0].force_uncompressed = true;
  // One byte over the limit for a single file.
  too_big[0].uncompressed = 268435457;

  const std::vector<std::string> none;
  const struct {
    const char* what;
    Bytes package;
    std::vector<std::string> names;  // empty: refused
    // The length of the folder that all files share, with its slash: 2 for k/, and 0 as soon as
    // one file lies outside it.
    std::size_t top;
  } cases[] = {
      {"plain zip", zip_of({"korvalis", "readme.txt"}), {"korvalis", "readme.txt"}, 0},
      {"zip with folder entries", forge::build_zip(with_folders), {"k/docs/a.txt", "k/korvalis"}, 2},
      {"data-descriptor zip", forge::build_zip(zip_files({"k/a", "k/b"}), descriptor), {"k/a", "k/b"}, 2},
      {"stored and deflated", forge::build_zip(mixed_methods), {"stored", "deflated"}, 0},
      {"method 12", forge::build_zip(method_12), none, 0},
      {"zip symbolic link passed over", forge::build_zip(symlink), {"k/real"}, 2},
      {"mixed top levels", zip_of({"k/a", "b"}), {"k/a", "b"}, 0},
      {"one top folder in a tar", tgz_of({"./k/a", "k/sub/b"}), {"k/a", "k/sub/b"}, 2},
      {"long-name entry", tgz(long_names), {long_path}, 2},
      {"pax path", tgz(pax), {"k/by pax/" + std::string(130, 'p')}, 2},
      {"ustar prefix", tgz(prefixed), {"k/prefix/name"}, 2},
      {"old-style header, bytes at +345", tgz(old_gnu), {"k/plain"}, 2},
      {"folders and links passed over", tgz(others), {"k/a", "k/b"}, 2},
      {"a name of 512 in a zip", zip_of({too_long}), none, 0},
      {"a pax path of more than 511", tgz(pax_too_long), none, 0},
      {"256 files", zip_of(numbered(256)), numbered(256), 2},
      {"257 files", zip_of(numbered(257)), none, 0},
      {"257 files in a tar", tgz_of(numbered(257)), none, 0},
      {"sizes above 1 GiB", forge::build_zip(huge), none, 0},
      {"one file above 256 MiB", forge::build_zip(too_big), none, 0},
      {"gzip extra field", forge::gzip(tar_ab, 6, &extra_field), {"k/a", "k/b"}, 2},
      {"gzip name, comment and header CRC", forge::gzip(tar_ab, 6, &named), {"k/a", "k/b"}, 2},
      {"gzip trailer size", wrong_size, none, 0},
      {"two gzip members", two_members, none, 0},
      {"no file", forge::build_zip({}), none, 0},
      {"neither zip nor gzip", text("not a package at all, plainly"), none, 0},
      {"a bare tar", forge::build_tar(tar_files({"a"})), none, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const bool ok = updater_unpack(c.package.data(), c.package.size());
    // The names alone decide whether a case has to succeed.
    EXPECT_EQ(ok, !c.names.empty());
    if (c.names.empty()) {
      // Refused before the first file was written.
      EXPECT_FALSE(exists(dir->file("update_new")));
      // Leaves TearDown out, as nothing was written; the next SetUp brings a new folder.
      continue;
    }
    // The names still carry their top folder here; only its length is noted beside them.
    EXPECT_EQ(updater_context.unpacked_files, c.names);
    EXPECT_EQ(updater_context.top_folder_length, c.top);
    for (const std::string& name : c.names) EXPECT_TRUE(exists(in_new(name))) << name;
    // Called here so that the next line can see that clearing removes update_new/ itself and not
    // just the files in it.
    TearDown();
    EXPECT_FALSE(exists(dir->file("update_new")));
  }
}

// "<length> <key>=<value>\n", the length counting its own digits.
std::string pax_record(const std::string& key, const std::string& value) {
  const std::string rest = " " + key + "=" + value + "\n";
  // Starts with room for one digit and counts up until the number fits itself. For path=k/by pax
  // the rest is 15 bytes: 16 would need 17, and 17 needs 17, so the record begins with 17.
  std::size_t length = rest.size() + 1;
  while (std::to_string(length).size() + rest.size() != length) length++;
  return std::to_string(length) + rest;
}

// A pax header of a path record and a comment that fills it to size bytes,
// then the file it names.
Bytes pax_package(std::size_t size) {
  const std::string path = pax_record("path", "k/by pax");
  std::string comment;
  // The first comment is a few bytes too short, and each round adds one. For 65536 the path record
  // takes 17 bytes and the comment's frame 15, so n starts at 65499 with 65531 in all and stops at
  // 65504.
  for (std::size_t n = size - path.size() - 20; path.size() + comment.size() < size; n++)
    comment = pax_record("comment", std::string(n, 'c'));
  // A header of type x describes the entry after it, so its path takes the place of not-this-name.
  TarEntry header{"PaxHeaders/x", text(path + comment), 'x'};
  // Guards the helper: a loop that went past the size would put the limit tests off by a byte.
  EXPECT_EQ(header.data.size(), size);
  return tgz({header, TarEntry{"not-this-name", text("pax")}});
}

TEST_F(UpdaterUnpack, APaxHeaderIsBounded) {
  const std::size_t limit = 64 * 1024;
  const Bytes at_limit = pax_package(limit);
  // Not null to begin with, so the check below shows that a success sets it to null.
  const char* why = "not set";
  ASSERT_TRUE(updater_unpack(at_limit.data(), at_limit.size(), &why));
  EXPECT_EQ(why, nullptr);
  EXPECT_EQ(updater_context.unpacked_files, std::vector<std::string>{"k/by pax"});
  // One byte over the limit, and then 16 MiB. Both get the same reason and leave no update_new/.
  for (const std::size_t size : {limit + 1, std::size_t{16} << 20}) {
    SCOPED_TRACE(size);
    SetUp();
    const Bytes over = pax_package(size);
    EXPECT_FALSE(updater_unpack(over.data(), over.size(), &why));
    EXPECT_STREQ(why, "a pax header of the package is over 64 KiB");
    EXPECT_FALSE(exists(dir->file("update_new")));
  }
}

// A file gets an executable mode only when the archive gives it one; everything else comes out as
// 0644. The contents are compared too, for both kinds of package.
TEST_F(UpdaterUnpack, TheFilesBytesAndModes) {
  std::vector<TarEntry> tar = tar_files({"k/run", "k/data"});
  tar[0].mode = 0755;
  tar[0].data = text("#!/bin/sh\necho new\n");
  // Shows that the mode is not just copied: 0600 becomes 0644.
  tar[1].mode = 0600;  // no execute bit: the default mode
  const Bytes package = tgz(tar);
  ASSERT_TRUE(updater_unpack(package.data(), package.size()));
  EXPECT_EQ(forge::read_file(in_new("k/run")), tar[0].data);
  EXPECT_EQ(forge::read_file(in_new("k/data")), tar[1].data);
  EXPECT_EQ(mode_of(in_new("k/run")), 0755);
  EXPECT_EQ(mode_of(in_new("k/data")), 0644);

  std::vector<ZipEntry> zip = zip_files({"unix_run", "unix_data", "dos_run"});
  // The upper 16 bits, 0x81ED, are 0100755: a regular file with mode 0755.
  zip[0].attributes = 0x81ED0000;  // 0755
  zip[2].attributes = 0x81ED0000;
  // The high byte names the system the archive was made on, and 0 is FAT. The same attributes as
  // unix_run's therefore give no execute bit.
  zip[2].made_by = 0x0014;  // made on FAT: no Unix mode in the attributes
  const Bytes zipped = forge::build_zip(zip);
  SetUp();
  ASSERT_TRUE(updater_unpack(zipped.data(), zipped.size()));
  EXPECT_EQ(forge::read_file(in_new("unix_run")), zip[0].data);
  EXPECT_EQ(mode_of(in_new("unix_run")), 0755);
  EXPECT_EQ(mode_of(in_new("unix_data")), 0644);
  EXPECT_EQ(mode_of(in_new("dos_run")), 0644);
}

// One bad name refuses the whole package. Names are compared after backslashes become slashes and
// empty or "." parts are dropped, so k\a, k//a and ./k/a are all k/a. Dots within a longer name,
// as in a..b, do no harm.
TEST_F(UpdaterUnpack, NamesRefusedAndNamesKept) {
  const struct {
    // The user's files are looked for below the shared top folder. k/korvalis.ini beside
    // k/korvalis counts as korvalis.ini and is refused, while docs/korvalis.ini beside korvalis
    // has no shared folder and stays.
    std::vector<std::string> names;
    bool ok;
  } cases[] = {
      // Traversal and absolute names.
      {{"../x"}, false},
      {{"k/../x"}, false},
      {{"k/.."}, false},
      {{".."}, false},
      {{"/etc/x"}, false},
      {{"\\x"}, false},
      {{"k\\..\\x"}, false},
      {{"c:x"}, false},
      {{"k/a:b"}, false},
      {{"a..b", "..a/x", "k/..b", "k/b.."}, true},
      // The same file twice, however it is spelt.
      {{"k/a", "k/a"}, false},
      {{"k/a", "./k/a"}, false},
      {{"k/a", "k//a"}, false},
      {{"k/a", "k/./a"}, false},
      {{"k\\a", "k/a"}, false},
      // The updater's own files and the user's.
      {{"x.old"}, false},
      {{"k/sub/x.old"}, false},
      {{"update_old.txt"}, false},
      {{"update_new/a", "korvalis"}, false},
      {{"k/update_new/a", "k/b"}, false},
      {{"korvalis.ini"}, false},
      {{"k/korvalis.ini", "k/korvalis"}, false},  // top folder left out
      {{"korvalis.eeprom"}, false},
      {{"korvalis_jpn.hiscore"}, false},
      {{"korvalis.stages"}, false},
      {{"korvalis.achievements"}, false},
      {{"korvalis.stats"}, false},
      {{"korvalis.log"}, false},
      {{"korvalis_usa.dat"}, false},
      {{"korvalis_jpn.dat"}, false},
      {{"korvalis.zip"}, false},
      {{"korvalis_crash_2026-01-01.inp"}, false},
      {{"replays/a.kvreplay", "korvalis"}, false},
      {{"replays/a.kvreplay"}, true},  // its only folder is the top one, left out
      {{"replays"}, false},
      {{"docs/korvalis.ini", "korvalis"}, true},  // not the user's file
      {{"korvalis.old.txt", "old"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names[0] + (c.names.size() > 1 ? " + " + c.names[1] : ""));
    // The same names go through a zip and a tar, since both have to follow the same rules.
    for (int kind = 0; kind < 2; kind++) {
      SetUp();
      const Bytes package = kind == 0 ? zip_of(c.names) : tgz_of(c.names);
      EXPECT_EQ(updater_unpack(package.data(), package.size()), c.ok) << (kind == 0 ? "zip" : "tar");
      if (!c.ok) {
        // Not even the folder may be there, so the names are judged before the first write.
        EXPECT_FALSE(exists(dir->file("update_new")));
        // Nothing reached the folder above it either.
        EXPECT_FALSE(exists(dir->file("x")));
      }
      TearDown();
    }
  }
}

// A gzip-compressed tar of some megabytes: every file comes out whole, those
// whose headers lie deep in the inflated stream too, and a refusal met only at
// the archive's end leaves nothing at all in the program's folder.
TEST_F(UpdaterUnpack, LargeTarPackagesWholeOrNothing) {
  // Makes the same bytes on every run, different for each seed. The pattern repeats only after
  // 2097152 bytes, more than the largest file here, so a piece written at the wrong place shows.
  auto noise = [](std::size_t n, u32 seed) {
    Bytes b(n);
    for (std::size_t k = 0; k < n; k++) b[k] = static_cast<u8>((k + seed) * 2654435761u >> 13);
    return b;
  };
  const std::string long_path = "k/" + std::string(200, 'l');
  const std::string pax_path = "k/by pax/" + std::string(130, 'p');
  // A length that is no multiple of tar's 512-byte blocks, and an empty file straight after it:
  // the next header is found only if the padding is counted rightly.
  std::vector<TarEntry> tar = {TarEntry{"k/first", noise(1500007, 1)}, TarEntry{"k/empty", {}}};
  // The helper gives two entries, the one that carries the long name and the file itself.
  for (const TarEntry& e : forge::tar_long_name(long_path, noise(300001, 2))) tar.push_back(e);
  tar.push_back(TarEntry{"k/", {}, '5'});
  for (const TarEntry& e : forge::tar_pax_path(pax_path, noise(700003, 3))) tar.push_back(e);
  tar.push_back(TarEntry{"k/run", noise(1048576, 4), '0', 0755});
  const Bytes package = tgz(tar);
  const std::vector<std::string> names = {"k/first", "k/empty", long_path, pax_path, "k/run"};
  // Entries 2 and 5 only carry names and 4 is a folder, so the files are 0, 1, 3, 6 and 7. The
  // pointers lead into tar, which must not grow from here on.
  const std::vector<const TarEntry*> files = {&tar[0], &tar[1], &tar[3], &tar[6], &tar[7]};
  ASSERT_TRUE(updater_unpack(package.data(), package.size()));
  EXPECT_EQ(updater_context.unpacked_files, names);
  for (std::size_t k = 0; k < names.size(); k++) {
    EXPECT_TRUE(forge::read_file(in_new(names[k])) == files[k]->data) << names[k];
    EXPECT_EQ(mode_of(in_new(names[k])), names[k] == "k/run" ? 0755 : 0644) << names[k];
  }

  Bytes bad_crc = package;
  // The trailer is the CRC-32 and then the length, four bytes each, so this is the CRC's lowest
  // byte. The error can show only after the whole stream has been inflated.
  bad_crc[bad_crc.size() - 8] ^= 1;
  std::vector<TarEntry> twice = tar, kept = tar;
  // The second k/first is the last entry, megabytes after the first.
  twice.push_back(TarEntry{"k/first", text("again")});
  // With the shared folder k/ left out this is korvalis.ini, the user's own file.
  kept.push_back(TarEntry{"k/korvalis.ini", text("settings")});
  const struct {
    const char* what;
    Bytes package;
  } refused[] = {{"trailer CRC-32", bad_crc}, {"a name twice", tgz(twice)}, {"the user's settings", tgz(kept)}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    SetUp();
    EXPECT_FALSE(updater_unpack(r.package.data(), r.package.size()));
    // Everything in the program's folder is listed, so a leftover under any name would be found
    // and not just update_new/.
    std::vector<std::string> left;
    if (DIR* folder = opendir(dir->path().c_str())) {
      while (const dirent* e = readdir(folder))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) left.push_back(e->d_name);
      closedir(folder);
    }
    EXPECT_EQ(left, std::vector<std::string>{});
  }
}

// The first package leaves nested folders. If they stayed, files of an earlier package would lie
// among those of the next one.
TEST_F(UpdaterUnpack, EachUnpackFirstClearsTheLastOnes) {
  const Bytes first = zip_of({"k/sub/one", "k/two"});
  const Bytes second = zip_of({"three"});
  ASSERT_TRUE(updater_unpack(first.data(), first.size()));
  ASSERT_TRUE(exists(in_new("k/sub/one")));
  ASSERT_TRUE(updater_unpack(second.data(), second.size()));
  EXPECT_FALSE(exists(in_new("k")));
  EXPECT_TRUE(exists(in_new("three")));
  EXPECT_EQ(updater_context.unpacked_files, std::vector<std::string>{"three"});
}

// The download thread against the GET of the test, and once over HTTPS on loopback.
struct PackageGet {
  Bytes body;
  bool none = false;
};
PackageGet served;
// Answers only a GET that asks for progress, so a download that did not ask would fail here. The
// body is a malloc copy that passes to the caller.
unsigned char* serve_package(const char*, std::size_t* size, bool report_progress) {
  *size = 0;
  if (served.none || !report_progress) return nullptr;
  auto* body = static_cast<unsigned char*>(std::malloc(served.body.size()));
  std::memcpy(body, served.body.data(), served.body.size());
  *size = served.body.size();
  return body;
}

// Uses the updater's own SHA-256, so these tests show that digests are compared; whether they are
// right is tested elsewhere.
std::string digest_of(const Bytes& b) {
  char hex[65];
  updater_sha256_hex(b.data(), b.size(), hex);
  return hex;
}

// Puts the updater where a finished check leaves it, with a package offered and its URL known, so
// that a download can start without a look-up. The package and its digest come from offer().
class UpdaterDownload : public UpdaterUnpack {
 protected:
  void SetUp() override {
    UpdaterUnpack::SetUp();
    served = PackageGet{};
    updater_http_get = &serve_package;
    updater_cancel = false;
    std::strcpy(updater_context.package_url, "https://example.com/k-linux-x86_64.tar.gz");
    updater_context.message[0] = 0;
    updater_state_value = updater_update_available;
  }
  void TearDown() override {
    // The download thread uses the GET, the context and the program's folder, so it has to end
    // before any of them is put back.
    ASSERT_TRUE(updater_shut_down());
    // Cleared after the shut-down, so that the next test's download does not start out cancelled.
    updater_cancel = false;
    updater_http_get = &updater_http_get_over_https;
    // The HTTPS test points this into a string of its own that ends with the test's body.
    updater_ca_file = nullptr;
    updater_state_value = updater_idle;
    UpdaterUnpack::TearDown();
  }
  // Has to follow SetUp, which empties served. The digest is given apart from the package so that
  // the two can disagree.
  static void offer(const Bytes& package, const std::string& digest) {
    served.body = package;
    std::snprintf(updater_context.package_digest, sizeof updater_context.package_digest, "%s", digest.c_str());
  }
  static UpdaterState final_state() { return forge::updater_state_after(updater_downloading); }
};

TEST_F(UpdaterDownload, ACheckedPackageIsUnpackedAndReady) {
  const Bytes package = tgz_of({"k/korvalis", "k/readme"});
  offer(package, digest_of(package));
  updater_start_download();
  // This state comes after the unpacking, so the list and the files can be read at once.
  ASSERT_EQ(final_state(), updater_ready_to_install);
  EXPECT_EQ(updater_context.unpacked_files, (std::vector<std::string>{"k/korvalis", "k/readme"}));
  EXPECT_TRUE(exists(in_new("k/korvalis")));
}

TEST_F(UpdaterDownload, FailuresAndTheirMessagesWithNothingWrittenBeforeTheDigest) {
  const Bytes good = tgz_of({"k/korvalis"});
  Bytes damaged = good;
  // One flipped bit in the middle; the length stays the same, so the digest has to find it.
  damaged[damaged.size() / 2] ^= 0x40;
  // Its digest is right, so it passes that check and fails only for its name.
  const Bytes unsafe = tgz_of({"../korvalis"});
  const struct {
    Bytes package;
    std::string digest;
    bool none;
    const char* message;
  } cases[] = {
      {good, digest_of(good), true, "the download failed"},
      {damaged, digest_of(good), false, "the download was damaged (its SHA-256 is not the release's)"},
      {good, "", false, "the download was damaged (its SHA-256 is not the release's)"},
      {unsafe, digest_of(unsafe), false, "the package could not be unpacked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    offer(c.package, c.digest);
    // Set after offer() and before the start, since the thread may call the GET at once.
    served.none = c.none;
    updater_start_download();
    EXPECT_EQ(final_state(), updater_failed);
    EXPECT_STREQ(updater_message(), c.message);
    EXPECT_FALSE(exists(dir->file("update_new")));
    // Ends this round's thread before the next round changes served and the context.
    TearDown();
  }
}

// A failed state may be tried again only while a package URL is known: without one it was the
// check that failed, and there is nothing to download. In the other cases that do not start, the
// state has to stay as it was.
TEST_F(UpdaterDownload, StartsOnlyWhenOfferedOrToTryAgain) {
  const Bytes package = zip_of({"a"});
  offer(package, digest_of(package));
  const struct {
    UpdaterState state;
    bool url_known, starts;
  } cases[] = {
      {updater_idle, true, false},           {updater_checking, true, false},
      {updater_up_to_date, true, false},     {updater_downloading, true, false},
      {updater_ready_to_install, true, false}, {updater_failed, false, false},
      {updater_failed, true, true},          {updater_update_available, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // Set by hand, without the thread that would normally lead there.
    updater_state_value = c.state;
    if (!c.url_known) updater_context.package_url[0] = 0;
    updater_start_download();
    if (c.starts)
      EXPECT_EQ(final_state(), updater_ready_to_install);
    else
      EXPECT_EQ(updater_state(), c.state);
    // Put back for the next case, as one case empties it.
    std::strcpy(updater_context.package_url, "https://example.com/k.zip");
  }
}

// The whole way once with the real GET: TLS on loopback, the progress, the digest and the
// unpacking.
TEST_F(UpdaterDownload, OverHttpsOnLoopbackWithItsProgress) {
  ASSERT_TRUE(platform_https_init());
  const std::string www = dir->file("www");
  mkdir(www.c_str(), 0755);
  ASSERT_TRUE(forge::make_loopback_certificate(dir->file("cert.pem"), dir->file("key.pem")));
  forge::HttpsServer server(www, dir->file("cert.pem"), dir->file("key.pem"));
  ASSERT_NE(server.port(), 0);
  Bytes big(3 << 20);
  for (std::size_t k = 0; k < big.size(); k++) big[k] = static_cast<u8>(k * 2654435761u >> 13);
  std::vector<ZipEntry> entries = zip_files({"k/korvalis"});
  entries[0].data = big;
  // Stored, so all 3145728 bytes really cross the connection instead of a shortened form.
  entries[0].method = 0;
  const Bytes package = forge::build_zip(entries);
  // The file served holds the complete answer, status line and headers included. Content-Length
  // gives the progress its total.
  Bytes answer = text("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n");
  answer.insert(answer.end(), package.begin(), package.end());
  ASSERT_TRUE(forge::write_file(www + "/package.zip", answer));
  // Takes the place of the GET that SetUp installed.
  updater_http_get = &updater_http_get_over_https;
  // A named string, because updater_ca_file keeps only a pointer and the download thread reads it
  // later.
  const std::string cert = dir->file("cert.pem");
  updater_ca_file = cert.c_str();
  std::snprintf(updater_context.package_url, sizeof updater_context.package_url, "%s",
                server.url("package.zip").c_str());
  offer(package, digest_of(package));
  updater_start_download();
  ASSERT_EQ(final_state(), updater_ready_to_install) << updater_message();
  // The progress stays at its end value after the download, so it can still be read here.
  EXPECT_EQ(updater_progress(), 100);
  EXPECT_EQ(forge::read_file(in_new("k/korvalis")), big);
}

}  // namespace unpack_test
