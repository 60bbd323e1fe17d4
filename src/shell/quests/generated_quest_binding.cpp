/*
 * Turns a quest family, a dialogue row or a location id into a value by computation alone, with
 * nothing kept between calls. The two dialogue functions share one check that choice texts and
 * values pair up by index, and the reward context is a slot of the location hash.
 */
#include "shell/quests/generated_quest_binding.h"

#include <algorithm>

#include "base/error.h"
#include "base/hash/fnv1a.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoGeneratedQuestProductBindingV01 {

VuldoGeneratedQuestAdmissionV01 AdmissionFor(VuldoQuestFamilyV01 family) {
  RequireInRange(family == VuldoQuestFamilyV01::Palace || family == VuldoQuestFamilyV01::TavernWork,
                 "family");
  return VuldoGeneratedQuestAdmissionV01::RandomSelector;
}

namespace {

// The two lists are read in parallel by index, so a request whose lists differ in length is
// refused as a whole.
void RequireBoundChoices(const VuldoQuestDialogueRequestV01& request) {
  RequireData(request.Choices.size() == request.ChoiceValues.size(),
              "QUEST_DIALOGUE_CHOICE_BINDING_COUNT_MISMATCH");
}

}  // namespace

VuldoQuestDialogueChoiceV01 ChoiceAt(const VuldoQuestDialogueRequestV01& request, std::int32_t index) {
  // Tested against the texts; the count check after it makes the same index valid for the values.
  RequireInRange(index >= 0 && index < static_cast<std::int32_t>(request.Choices.size()), "index");
  RequireBoundChoices(request);
  return request.ChoiceValues[static_cast<std::size_t>(index)];
}

VuldoQuestDialogueChoiceV01 BackChoice(const VuldoQuestDialogueRequestV01& request) {
  using Choice = VuldoQuestDialogueChoiceV01;
  RequireBoundChoices(request);
  // This list sets the priority, not the request: values of Continue, Decline give Decline.
  for (const Choice wanted : {Choice::Decline, Choice::Exit, Choice::Continue})
    if (std::find(request.ChoiceValues.begin(), request.ChoiceValues.end(), wanted) !=
        request.ChoiceValues.end())
      return wanted;
  return Choice::None;
}

std::int32_t ContextIndexFor(std::string_view stable_location_id) {
  RequireArgument(!IsBlank(stable_location_id), "stableLocationId", "Stable location identity is required.");
  return static_cast<std::int32_t>(StableSourceSlot(stable_location_id, 3));
}

std::uint32_t StableSourceSlot(std::string_view value, std::uint32_t denominator) {
  RequireInRange(denominator > 0, "denominator");
  return Fnv1a32OverUtf16Units(ToUpper(value)) % denominator;
}

}  // namespace vuldo::VuldoGeneratedQuestProductBindingV01
