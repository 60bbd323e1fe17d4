/*
 * Checks how the external executable decoder is found, verified by digest and run, and how the
 * load image is cut from its result. A shell script takes the tool's place and leaves traces on
 * disk, so the tests can see whether it was started and with which arguments. Finding the tool
 * does not check its digest; that happens on each run, before the tool starts.
 */
#include "source/codecs/executable_decoder_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Unpacker = PkliteExecutableUnpacker;
using Bytes = std::vector<std::uint8_t>;

// A stand-in for the external tool: records its arguments, then writes a decoded file (argument 6) with a
// header of one paragraph, or exits with the code in the file "exit".
void WriteStubTool(const std::filesystem::path& path) {
  // The stream is a temporary object, closed at the end of this statement, so the script is
  // complete before it is hashed or run. The doubled backslashes leave the octal escapes for the
  // shell's printf, which writes a 16-byte header with the value 1 at offset 8, followed by LOAD.
  std::ofstream(path)
      << "#!/bin/sh\n"
         "dir=$(dirname \"$0\")\n"
         "printf '%s\\n' \"$@\" > \"$dir/arguments\"\n"
         "if [ -f \"$dir/exit\" ]; then exit $(cat \"$dir/exit\"); fi\n"
         "printf 'MZ\\000\\000\\000\\000\\000\\000\\001\\000\\000\\000\\000\\000\\000\\000LOAD' > \"$6\"\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ExecutableDecoderTool, RunsOnlyATrustedToolWithItsArgumentList) {
  const testing::TempDirectory temp;
  const auto tools = temp.Path() / "Runtime" / "hydrator-runtime" / "tools";
  std::filesystem::create_directories(tools);
  WriteStubTool(tools / "deark");
  const std::string digest = Sha256FileHexLower(tools / "deark");

  EXPECT_VULDO_ERROR(Unpacker::ResolveDecoder(temp.Path() / "elsewhere", std::nullopt, digest),
                     ErrorKind::FileNotFound, "The packaged executable decoder is missing.");
  // A missing digest is accepted here but refused on running, with the same message as a wrong
  // one.
  const auto untrusted = Unpacker::ResolveDecoder(temp.Path(), std::nullopt, std::nullopt);
  EXPECT_EQ(untrusted.Path, tools / "deark");
  EXPECT_VULDO_ERROR(Unpacker::RunDecoder(untrusted, temp / "KVD.EXE", temp / "out.exe"),
                     ErrorKind::InvalidOperation,
                     "The packaged executable decoder does not match its expected digest.");
  const auto wrong = Unpacker::ResolveDecoder(temp.Path(), std::nullopt, std::string(64, '0'));
  EXPECT_VULDO_ERROR(Unpacker::RunDecoder(wrong, temp / "KVD.EXE", temp / "out.exe"),
                     ErrorKind::InvalidOperation,
                     "The packaged executable decoder does not match its expected digest.");
  // The script writes this file before anything else, so its absence proves that neither refused
  // run started it. The check must come before the successful run below, which creates the file.
  EXPECT_FALSE(std::filesystem::exists(tools / "arguments"));

  const auto trusted = Unpacker::ResolveDecoder(temp.Path(), std::nullopt, digest);
  // The blanks and the semicolon would split the command if it went through a shell. The recorded
  // arguments, one to a line, show that the path arrives whole.
  const auto decoded_path = temp / "decoded; rm -rf x.exe";
  Unpacker::RunDecoder(trusted, temp / "KVD.EXE", decoded_path);
  EXPECT_EQ(ReadText(tools / "arguments"), "-q\n-m\npklite\n-main\n-t\n" + decoded_path.string() + "\n" +
                                               (temp / "KVD.EXE").string() + "\n");
  const Bytes decoded = ReadFileBytes(decoded_path, 1024);
  EXPECT_EQ(Unpacker::ExtractLoadImage(decoded), (Bytes{'L', 'O', 'A', 'D'}));

  // The exit code sits in a file of its own, so the script and its digest stay unchanged and the
  // run fails for the exit code alone.
  std::ofstream(tools / "exit") << "3";
  // Removes the result of the earlier run, so that it cannot pass for output of this one.
  std::filesystem::remove(decoded_path);
  EXPECT_VULDO_ERROR(Unpacker::RunDecoder(trusted, temp / "KVD.EXE", decoded_path), ErrorKind::InvalidData,
                     "The packaged executable decoder failed with exit code 3.");
}

// Offset 8 of a DOS header gives the header size in paragraphs of 16 bytes. In a file of 32 bytes,
// 2 paragraphs end exactly at the end of the file and leave an empty image, which is valid; 3
// would start at 48, past the end; and 0 would make the header part of the image.
TEST(ExecutableDecoderTool, ExtractsTheLoadImageOnlyFromASoundHeader) {
  Bytes decoded(32, 0);
  decoded[0] = 'M';
  decoded[1] = 'Z';
  decoded[8] = 2;
  EXPECT_EQ(Unpacker::ExtractLoadImage(decoded), Bytes());
  decoded[8] = 3;
  EXPECT_VULDO_ERROR(Unpacker::ExtractLoadImage(decoded), ErrorKind::InvalidData,
                     "The decoded executable has an invalid load-image offset.");
  decoded[8] = 0;
  EXPECT_VULDO_ERROR(Unpacker::ExtractLoadImage(decoded), ErrorKind::InvalidData,
                     "The decoded executable has an invalid load-image offset.");
  // Fifteen bytes of M have neither room for a 16-byte header nor the MZ signature.
  EXPECT_VULDO_ERROR(Unpacker::ExtractLoadImage(Bytes(15, 'M')), ErrorKind::InvalidData,
                     "The decoded executable has an invalid DOS header.");
}

}  // namespace
}  // namespace vuldo
