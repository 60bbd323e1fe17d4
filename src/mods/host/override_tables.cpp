/*
 * Keeps the merged overrides in four maps that ignore case and answers lookups from them. Rules
 * and interface strings are stored as text; a rule is parsed anew at each lookup, so the same
 * value can be read as a number or a flag, and a bad one costs only the fallback. Add must be
 * called in load order, as each call overwrites equal keys.
 */
#include "mods/host/override_tables.h"

#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

// Trims the text and drops one leading plus: " +5 " becomes "5", while a lone "+" is left as it
// is.
std::string_view WithoutPlus(std::string_view text) {
  text = Trim(text);
  // One sign only: "+-5" is no number.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace

void VuldoModOverrideTablesV01::Add(const VuldoLoadedModPackageV01& mod) {
  const std::string id = mod.Id();
  for (const auto& [key, bytes] : mod.TextureOverrides)
    textures_.insert_or_assign(ToUpper(key), VuldoModAssetOverrideV01{bytes, id});
  for (const auto& [key, bytes] : mod.AudioOverrides)
    sounds_.insert_or_assign(ToUpper(key), VuldoModAssetOverrideV01{bytes, id});
  for (const auto& [key, value] : mod.RuleOverrides) rules_.insert_or_assign(key, value);
  for (const auto& [key, value] : mod.UiStringOverrides) ui_strings_.insert_or_assign(key, value);
}

const VuldoModAssetOverrideV01* VuldoModOverrideTablesV01::FindAsset(VuldoModDomainV01 domain,
                                                                     std::string_view key) const {
  const auto* table = domain == VuldoModDomainV01::Textures ? &textures_
                      : domain == VuldoModDomainV01::Audio  ? &sounds_
                                                            : nullptr;
  if (table == nullptr) return nullptr;
  const auto found = table->find(ToUpper(key));
  // The pointer leads into the table, so it must not be used after the tables are gone.
  return found == table->end() ? nullptr : &found->second;
}

std::string VuldoModOverrideTablesV01::GetUiString(std::string_view key, std::string_view fallback) const {
  const auto found = ui_strings_.find(key);
  return found == ui_strings_.end() ? std::string(fallback) : found->second;
}

const std::string* VuldoModOverrideTablesV01::Rule(std::string_view key) const {
  const auto found = rules_.find(key);
  return found == rules_.end() ? nullptr : &found->second;
}

double VuldoModOverrideTablesV01::GetRuleDouble(std::string_view key, double fallback) const {
  const std::string* value = Rule(key);
  if (value == nullptr) return fallback;
  // An unknown key and an unreadable value look the same to the caller.
  return TryParseDouble(WithoutPlus(*value)).value_or(fallback);
}

std::int32_t VuldoModOverrideTablesV01::GetRuleInt(std::string_view key, std::int32_t fallback) const {
  const std::string* value = Rule(key);
  if (value == nullptr) return fallback;
  return TryParseInteger<std::int32_t>(WithoutPlus(*value)).value_or(fallback);
}

bool VuldoModOverrideTablesV01::GetRuleBool(std::string_view key, bool fallback) const {
  const std::string* value = Rule(key);
  if (value == nullptr) return fallback;
  const std::string_view text = Trim(*value);
  // " TRUE " gives true, whereas "1" or "yes" gives the fallback, whichever that is.
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return fallback;
}

}  // namespace vuldo
