/*
 * Finds an external decoder, compares its digest, runs it as a child process and cuts the header
 * off the executable it produces. ResolveDecoder only pairs a path with the platform's digest; the
 * comparison waits for RunDecoder. RunDecoder leaves its result on disk, so a caller has to load
 * that file before it can hand the bytes to ExtractLoadImage.
 */
#include "source/codecs/executable_decoder_tool.h"

#include <chrono>
#include <system_error>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "base/process/process.h"
#include "source/codecs/executable_unpacker.h"

namespace vuldo::PkliteExecutableUnpacker {

namespace {

const std::filesystem::path kToolsFolder = std::filesystem::path("Runtime") / "hydrator-runtime" / "tools";

}  // namespace

std::string DecoderFileName() {
#if defined(_WIN32)
  return "deark.exe";
#elif defined(__linux__)
  return "deark";
#else
  Throw(ErrorKind::NotSupported, "The packaged executable decoder is available only on Windows and Linux.");
#endif
}

ResolvedExecutableDecoder ResolveDecoder(const std::filesystem::path& application_folder,
                                         const std::optional<std::string>& windows_sha256,
                                         const std::optional<std::string>& linux_sha256) {
  const std::string name = DecoderFileName();
#if defined(_WIN32)
  const std::optional<std::string>& expected = windows_sha256;
  (void)linux_sha256;
#else
  const std::optional<std::string>& expected = linux_sha256;
  (void)windows_sha256;
#endif
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  for (const std::filesystem::path& folder :
       {application_folder, application_folder / kToolsFolder, current, current / kToolsFolder}) {
    // An empty folder would leave the bare file name, which absolute() resolves against the
    // current folder.
    if (folder.empty()) continue;
    // absolute() clears `error` when it succeeds, so the test below concerns this candidate and
    // not an earlier failure.
    const std::filesystem::path candidate = std::filesystem::absolute(folder / name, error);
    if (!error && IsFile(candidate)) return {candidate, expected};
  }
  Throw(ErrorKind::FileNotFound, "The packaged executable decoder is missing.");
}

void RunDecoder(const ResolvedExecutableDecoder& decoder, const std::filesystem::path& packed_path,
                const std::filesystem::path& decoded_path) {
  // has_value comes first because an absent digest must not be dereferenced. The match is exact,
  // so upper-case hex would fail.
  RequireOperation(
      decoder.ExpectedSha256.has_value() && Sha256FileHexLower(decoder.Path) == *decoder.ExpectedSha256,
      "The packaged executable decoder does not match its expected digest.");
  ProcessRequest request;
  request.Program = decoder.Path;
  request.Arguments = {"-q", "-m", "pklite", "-main", "-t", decoded_path.string(), packed_path.string()};
  request.TimeLimit = std::chrono::milliseconds(DecoderTimeoutMilliseconds);
  ProcessResult result;
  try {
    result = RunProcess(request);
  } catch (const Error& error) {
    // Only input/output errors are reworded as a failed start; other kinds pass on unchanged.
    if (!error.IsInputOutput()) throw;
    Throw(ErrorKind::InputOutput, "Unable to start the packaged executable decoder.");
  }
  // Tested before the exit code, so that a run stopped for time is reported as a timeout and not
  // as bad data.
  if (result.TimedOut) Throw(ErrorKind::Timeout, "The packaged executable decoder exceeded its time limit.");
  RequireData(result.ExitCode == 0 && IsFile(decoded_path),
              "The packaged executable decoder failed with exit code {}.", result.ExitCode);
}

std::vector<std::uint8_t> ExtractLoadImage(std::span<const std::uint8_t> decoded) {
  RequireData(decoded.size() >= 16 && decoded[0] == 'M' && decoded[1] == 'Z',
              "The decoded executable has an invalid DOS header.");
  // The word at offset 8 counts paragraphs of 16 bytes: 32 puts the image at byte 512. A header as
  // long as the file passes and gives an empty image.
  const std::size_t header_bytes = static_cast<std::size_t>(LoadLittleEndian<std::uint16_t>(decoded, 8)) * 16;
  RequireData(header_bytes != 0 && header_bytes <= decoded.size(),
              "The decoded executable has an invalid load-image offset.");
  return {decoded.begin() + static_cast<std::ptrdiff_t>(header_bytes), decoded.end()};
}

}  // namespace vuldo::PkliteExecutableUnpacker
