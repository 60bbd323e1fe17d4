/*
 * Works out whether today's holiday should be announced on the settlement map in play, and puts
 * the announcement on the screen. The board is asked frame by frame, waits until the map has been
 * up for a while with nothing else showing, then gathers sources from the world and hands them to
 * the lookup that builds the text. The event id ties the two together: the lookup refuses an id
 * the quest state already holds, and the board records the id before it shows the text. An error
 * raised on the way ends in the status line and the log, not in the caller.
 */
#include "shell/quests/holiday_notices.h"

#include <limits>
#include <string>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "gameplay/people/where_is.h"
#include "maps/settlements/citizen_building_names.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_bridge.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/panels/rest_panel.h"
#include "shell/quests/citizen_dialogue_context.h"
#include "shell/quests/quest_scene.h"
#include "world/holidays/holidays.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

constexpr std::string_view NoticeFailedPrefix = "HOLIDAY NOTICE FAILED CLOSED — ";

// The match is exact and case-sensitive. Board and lookup share it, so the board can leave before
// it gathers any sources.
bool IsSettlementMapFamily(std::string_view family) {
  return family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE";
}

}  // namespace

std::optional<HolidayNotice> HolidayNoticeFor(const VuldoNewGameStateV01& game, std::string_view map_family,
                                              const HolidayNoticeSources& sources) {
  // Without a holiday table or a location registry there is simply no notice. The palace registry
  // and the two text sources are required further down and raise an error, since by then a notice
  // is known to be due.
  if (!IsSettlementMapFamily(map_family) || sources.Holidays == nullptr || sources.Locations == nullptr)
    return std::nullopt;
  const std::int64_t minutes = game.Universal.WorldMap.WorldMinutes;
  const std::optional<VuldoOriginalHolidayDefinitionV01> holiday =
      VuldoOriginalHolidayRuntimeV01::At(*sources.Holidays, minutes);
  if (!holiday) return std::nullopt;
  HolidayNotice notice{.EventId = VuldoOriginalHolidayRuntimeV01::NoticeEventId(minutes, *holiday),
                       .HolidayName = holiday->Name};
  // Tested before the settlement, palace and temple are looked up, so a notice already shown
  // cannot fail on any of them.
  if (game.QuestRuntime().PresentedTextEventIds.contains(notice.EventId)) return std::nullopt;
  const VuldoWorldLocationDefinitionV02* location = CurrentSettlementOf(game, *sources.Locations);
  // Province indexes up to 7 pass; the central province, index 8, ends here.
  if (location == nullptr || location->ProvinceIndex > 7) return std::nullopt;
  const std::string city_type = CitizenCityType(location->LocationClass);
  RequireOperation(!city_type.empty(), "HOLIDAY_NOTICE_SETTLEMENT_CLASS_REQUIRED");
  const VuldoProvinceDefinitionV01& province = sources.Locations->RequireProvince(location->ProvinceId);
  RequireOperation(sources.Palaces != nullptr, "PALACE_LOCATION_NOT_REGISTERED:{}", location->LocationId);
  const VuldoPalaceDefinitionV01& palace = sources.Palaces->Require(location->LocationId);
  RequireOperation(static_cast<bool>(sources.Template) && static_cast<bool>(sources.TempleName),
                   "HOLIDAY_NOTICE_TEXT_REQUIRED");
  // The temple is resolved for the same minute as the holiday, so both belong to the same day.
  notice.Text = VuldoOriginalHolidayRuntimeV01::ResolveNotice(
      sources.Template(holiday->SourceIndex), location->SourceName, city_type, province.SourceName,
      palace.RulerTitle, sources.TempleName(minutes));
  return notice;
}

bool HolidayNoticeBoard::TryOpenSourceHolidayNotice(bool text_shown) {
  GameplayFrame* frame = scene_.Links.Frame;
  if (scene_.Session == nullptr || !scene_.Session->game || !scene_.Play.Settlements || frame == nullptr ||
      scene_.Links.World == nullptr)
    return false;
  const VuldoQuestRuntimeStateV01& quests = scene_.Session->game->QuestRuntime();
  const bool resting = frame->Rest() != nullptr && !frame->Rest()->ElapsedMessage().empty();
  // This stands before the frame count, so frames covered by a panel, a text, a cinematic or a
  // rest message do not count towards the wait.
  if (frame->Panels().AnyOpen() || text_shown || resting || !quests.Cinematics.Pending.empty() ||
      !quests.PendingTextRequests.empty())
    return false;
  const std::string map_id = scene_.CurrentMapId();
  if (map_id.empty()) return false;
  if (map_id != map_id_) {
    map_id_ = map_id;
    frames_ = 1;
    return false;
  }
  // The first free frame on a map sets the count to 1, the next two make it 2 and 3, and the
  // fourth is the first to go on. After a failure the count stands at the lowest 32-bit value,
  // which keeps this test true for some two thousand million frames, until another map sets it
  // back to 1.
  if (++frames_ <= 3) return false;
  const std::string family = scene_.LoadedMapFamily();
  if (!IsSettlementMapFamily(family)) return false;
  try {
    const std::optional<HolidayNotice> notice =
        HolidayNoticeFor(*scene_.Session->game, family,
                         {.Locations = scene_.Links.World->Locations(),
                          .Palaces = scene_.Links.World->Palaces(),
                          .Holidays = scene_.Links.World->Holidays(),
                          .Template = [world = scene_.Links.World](
                                          std::int32_t index) { return world->HolidayNoticeTemplate(index); },
                          .TempleName =
                              [&](std::int64_t minutes) {
                                // Holding the shared pointer here keeps the index alive while the
                                // names are read through the raw pointer.
                                const std::shared_ptr<const VuldoSettlementExactSourceIndexV01> settlements =
                                    scene_.Play.Settlements();
                                return CitizenWhereIs::ResolveHolidayTempleName(
                                    ResolveCitizenBuildingNames(settlements.get(), map_id), map_id, minutes);
                              }});
    if (!notice) return false;
    if (!scene_.Session->game->QuestRuntime().PresentedTextEventIds.insert(notice->EventId).second)
      return false;
    frame->ShowSourceBuildingNotice(notice->Text);
    scene_.SetStatus("HOLIDAY NOTICE — " + ToUpper(notice->HolidayName));
    return true;
  } catch (const Error& failure) {
    // A notice that cannot be made is reported once, and not tried again on this map.
    frames_ = std::numeric_limits<std::int32_t>::min();
    const std::string text = std::string(NoticeFailedPrefix) + failure.Message();
    scene_.SetStatus(text);
    LogError(text);
    return false;
  }
}

}  // namespace vuldo
