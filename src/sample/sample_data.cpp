#include "sample/sample_data.h"

#include <string>

#include "base/error.h"
#include "embedded/sample.h"

namespace vuldo {

std::string_view SampleDataText(std::string_view name) {
  const std::string path = "data/" + std::string(name);
  const std::string_view text = embedded::sample::Require(path).Text();
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    RequireSampleData(byte == '\t' || byte == '\n' || (byte >= 0x20 && byte <= 0x7E), name,
                      "not plain ASCII");
  }
  return text;
}

void FailSampleData(std::string_view file, std::string_view rule) {
  Throw(ErrorKind::InvalidData, fmt::format("SAMPLE_DATA_INVALID:{}: {}", file, rule));
}

}  // namespace vuldo
