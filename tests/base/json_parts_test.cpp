#include "base/json/parts.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "support/error_matchers.h"

namespace vuldo::json {
namespace {

struct VuldoTestStopV01 {
  std::string Name;
  double Depth = 0;
  std::vector<std::int32_t> Marks;
};
VULDO_FIELDS(VuldoTestStopV01, Name, Depth, Marks)

struct VuldoTestRouteV01 {
  std::string RouteId;
  std::vector<VuldoTestStopV01> Stops;
  std::vector<VuldoTestStopV01> Spare;
  std::optional<std::int32_t> Toll;
  std::vector<std::string> Notes;
  double Length = 0;
  const std::vector<VuldoTestStopV01>& StopsAgain() const { return Stops; }
};
VULDO_FIELDS(VuldoTestRouteV01, RouteId, Stops, VULDO_FIELD(Spare, json::OmitEmpty), Toll, StopsAgain,
             VULDO_FIELD(Notes, json::OmitEmpty), Length)

struct VuldoTestOddKeyV01 {
  std::int32_t Plain = 1;
  std::int32_t Odd = 2;
};
VULDO_FIELDS(VuldoTestOddKeyV01, Plain, VULDO_FIELD(Odd, json::Key("odd key")))

struct VuldoTestEmptyV01 {
  std::vector<std::int32_t> Nothing;
};
VULDO_FIELDS(VuldoTestEmptyV01, VULDO_FIELD(Nothing, json::OmitEmpty))

VuldoTestRouteV01 Route(std::size_t stops) {
  VuldoTestRouteV01 route;
  route.RouteId = "R<1> \xC3\xA9 \"line\"\nnext";
  for (std::size_t i = 0; i < stops; ++i)
    route.Stops.push_back({"stop " + std::to_string(i), 0.5 * static_cast<double>(i), {1, 2, 3}});
  route.Notes = {"a", "b\tc"};
  route.Length = 12.25;
  return route;
}

std::string InParts(const auto& record, const WriteOptions& options) {
  std::string text;
  StringSink sink(text);
  WriteRecordInParts(sink, record, options);
  return text;
}

// The bytes of the document written in one go, in every form: indented with LF or CR LF inside, compact,
// with a byte-order mark, with members left out or not, computed members, a key that needs escaping, none.
TEST(JsonParts, WriteTheBytesOfTheDocumentWrittenInOneGo) {
  const WriteOptions forms[] = {Canonical, HistoricalDigest, Lines,    StoredRecord,
                                Save,      SaveWithMark,     RuleState};
  VuldoTestRouteV01 with_spare = Route(3);
  with_spare.Spare = {{"spare", 1.0, {}}};
  with_spare.Toll = 4;
  with_spare.Notes.clear();
  for (const WriteOptions& form : forms) {
    for (const VuldoTestRouteV01& route : {Route(0), Route(1), Route(2000), with_spare})
      EXPECT_EQ(InParts(route, form), Write(route, form)) << route.Stops.size() << " stops";
    EXPECT_EQ(InParts(VuldoTestOddKeyV01{}, form), Write(VuldoTestOddKeyV01{}, form));
    EXPECT_EQ(InParts(VuldoTestEmptyV01{}, form), Write(VuldoTestEmptyV01{}, form));
  }
}

// Of two members that cannot be written, the error is the first one's, as in one go.
TEST(JsonParts, RaiseTheFirstFailingMembersError) {
  VuldoTestRouteV01 route = Route(500);
  route.Stops[400].Depth = std::numeric_limits<double>::quiet_NaN();
  route.Length = std::numeric_limits<double>::infinity();
  EXPECT_VULDO_ERROR(InParts(route, Canonical), ErrorKind::InvalidOperation, "JSON_NUMBER_NOT_FINITE:NaN");
  route.Stops[400].Depth = 1.0;
  EXPECT_VULDO_ERROR(InParts(route, Canonical), ErrorKind::InvalidOperation,
                     "JSON_NUMBER_NOT_FINITE:infinity");
}

}  // namespace
}  // namespace vuldo::json
