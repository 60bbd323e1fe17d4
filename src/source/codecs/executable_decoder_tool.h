// Unpacking the classic executable through a packaged external conversion tool, instead of in memory.
//
// The project ships no such tool, and nothing calls this facility; it stands ready for a build that packages
// one. It fails closed: the tool runs only when its file's SHA-256 equals the digest that the release profile
// gives for the platform, and an absent digest never matches. The tool gets its arguments as a list, never
// through a shell, and is killed after 30 seconds. Failures are errors of the kinds named below, with English
// sentences.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vuldo::PkliteExecutableUnpacker {

struct ResolvedExecutableDecoder {
  std::filesystem::path Path;
  // 64 lower-case hex digits; absent when the profile has none for the platform.
  std::optional<std::string> ExpectedSha256;
};

// The tool's file name on this platform ("deark" on Linux, "deark.exe" on Windows); elsewhere a not-supported
// error.
std::string DecoderFileName();

// The first existing candidate among the application folder, its "Runtime/hydrator-runtime/tools", the
// current folder and its "Runtime/hydrator-runtime/tools". None: a file-not-found error.
ResolvedExecutableDecoder ResolveDecoder(const std::filesystem::path& application_folder,
                                         const std::optional<std::string>& windows_sha256,
                                         const std::optional<std::string>& linux_sha256);

// Checks the tool's digest, then runs it on `packed_path`, writing `decoded_path`. A digest that is absent or
// differs is an invalid-operation error; a tool that cannot start an input/output error; one that runs past
// its time limit a timeout error; a non-zero exit or no decoded file an invalid-data error.
void RunDecoder(const ResolvedExecutableDecoder& decoder, const std::filesystem::path& packed_path,
                const std::filesystem::path& decoded_path);

// The load image of a decoded MZ executable: the bytes after its header paragraphs.
std::vector<std::uint8_t> ExtractLoadImage(std::span<const std::uint8_t> decoded);

}  // namespace vuldo::PkliteExecutableUnpacker
