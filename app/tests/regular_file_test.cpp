// Reading a file the program did not write: only a regular file of a bounded
// size, and never waiting on one that is not.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/files/regular_file.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

// Makes a plain file, an oversized one, a FIFO, a link to a device and a directory in a temporary
// folder, then asks read_regular_file for each, and for a name that does not exist. An empty
// expected error marks the case that must read. Every other case must fail with an error that
// begins as its table row says.
TEST(RegularFile, ReadsOnlyAPlainFileOfItsSize) {
  testing::TempFolder folder("qirt-regular-file");
  const auto plain = folder.path / "chai.fountain", big = folder.path / "big.fountain";
  { std::ofstream(plain) << "INT. STALL - NIGHT\n"; }
  { std::ofstream(big) << std::string(2000, 'x'); }
  // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo((folder.path / "fifo.fountain").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.path / "zero.fountain");
  std::filesystem::create_directory(folder.path / "folder.fountain");
  struct Case {
    const char* name;
    std::filesystem::path path;
    const char* error;  // the start of the error, "" to read
  };
  const Case cases[] = {
      {"a plain file", plain, ""},
      {"a FIFO no one writes", folder.path / "fifo.fountain", "not a regular file"},
      {"a link to /dev/zero", folder.path / "zero.fountain", "not a regular file"},
      {"a folder", folder.path / "folder.fountain", "Is a directory"},
      {"nothing", folder.path / "none.fountain", "No such file or directory"},
      {"past the limit", big, "the file is larger than the 0 MB Qirt reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit of 1000 bytes lies between the 19-byte and the 2000-byte file. The error gives it
    // in whole megabytes, which is why the table expects 0 MB.
    auto read = files::read_regular_file(c.path, 1000);
    if (!*c.error) {
      ASSERT_TRUE(read) << read.error().text;
      EXPECT_EQ(read->bytes, "INT. STALL - NIGHT\n");
      struct stat info {};
      ASSERT_EQ(::stat(c.path.c_str(), &info), 0);
      EXPECT_EQ(read->mark.inode, info.st_ino);
      // Eighteen characters and the newline.
      EXPECT_EQ(read->mark.size, 19);
    } else {
      ASSERT_FALSE(read);
      EXPECT_TRUE(read.error().text.starts_with(c.error)) << read.error().text;
    }
  }
}

}  // namespace
}  // namespace qirt
