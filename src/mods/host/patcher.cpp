/*
 * Applies the active mods' data patches to JSON. The constructor files each patch under its domain
 * and upper-cased target, and the calls after it only read that index. ApplyDataPatchesToNode runs
 * a target's patches one after another on a value; the document and registry calls wrap it with
 * parsing and writing. An absent value stands for a target that is removed or not there. Text that
 * no patch touches is returned as it came, not rewritten.
 */
#include "mods/host/patcher.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/writer.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

constexpr json::ReadOptions kDocumentRead{.RepeatedNames = json::Duplicates::Keep};

std::string Compact(const json::Value& value) {
  std::string text;
  json::StringSink sink(text);
  json::Writer writer(sink, json::PatchedTree);
  writer.Tree(value);
  writer.Finish();
  return text;
}

// Takes out every member of that name, since documents are read with repeated names kept.
void RemoveMembers(json::Value& object, std::string_view name) {
  auto& members = object.Members();
  members.erase(
      std::remove_if(members.begin(), members.end(), [&](const json::Member& m) { return m.Name == name; }),
      members.end());
}

// An empty result means the target is gone: Remove and a null payload both give that, whatever
// came before. Any operation but Remove throws when it has no payload.
std::optional<json::Value> Apply(const VuldoModDataPatchRecordV01& patch,
                                 std::optional<json::Value> current) {
  if (patch.Operation == VuldoModPatchOperationV01::Remove) return std::nullopt;
  RequireData(patch.Payload.has_value(), "MOD_PATCH_PAYLOAD_MISSING:{}", patch.TargetId);
  if (patch.Payload->IsNull()) return std::nullopt;
  // The merge copies what it takes of the payload; only the other operations need a copy of it whole.
  if (patch.Operation == VuldoModPatchOperationV01::Merge)
    return VuldoModPatcherV01::DeepMerge(current, patch.Payload);
  return patch.Payload;
}

}  // namespace

// Domain comes first, which keeps a domain's targets side by side; the range walks below depend on
// it.
bool VuldoModPatcherV01::KeyLess::operator()(const std::pair<VuldoModDomainV01, std::string>& a,
                                             const std::pair<VuldoModDomainV01, std::string>& b) const {
  if (a.first != b.first) return a.first < b.first;
  return CompareOrdinal(a.second, b.second) < 0;
}

VuldoModPatcherV01::VuldoModPatcherV01(const std::vector<VuldoLoadedModPackageV01>& active_mods)
    : has_active_mods_(!active_mods.empty()) {
  for (const VuldoLoadedModPackageV01& mod : active_mods) {
    for (const VuldoModDataPatchRecordV01& patch : mod.DataPatches) {
      // Patches of one target keep the order of the mods, and within a mod the package's own
      // order, so the last one has the final word.
      index_[{patch.Domain, ToUpper(patch.TargetId)}].push_back(patch);
    }
  }
}

const std::vector<VuldoModDataPatchRecordV01>* VuldoModPatcherV01::Find(VuldoModDomainV01 domain,
                                                                        std::string_view target_id) const {
  const auto found = index_.find({domain, ToUpper(target_id)});
  return found == index_.end() ? nullptr : &found->second;
}

bool VuldoModPatcherV01::HasPatchesFor(VuldoModDomainV01 domain, std::string_view target_id) const {
  return Find(domain, target_id) != nullptr;
}

bool VuldoModPatcherV01::HasAnyPatchesInDomain(VuldoModDomainV01 domain) const {
  // The empty string sorts before every other, so this lands on the domain's first target if it
  // has one.
  const auto found = index_.lower_bound({domain, std::string()});
  return found != index_.end() && found->first.first == domain;
}

std::vector<std::string> VuldoModPatcherV01::ListPatchedTargetIds(VuldoModDomainV01 domain) const {
  std::vector<std::string> ids;
  for (auto it = index_.lower_bound({domain, std::string()}); it != index_.end() && it->first.first == domain;
       ++it) {
    ids.push_back(it->first.second);
  }
  return ids;
}

std::optional<json::Value> VuldoModPatcherV01::ApplyDataPatchesToNode(VuldoModDomainV01 domain,
                                                                      std::string_view target_id,
                                                                      std::optional<json::Value> base) const {
  const auto* patches = Find(domain, target_id);
  if (patches == nullptr) return base;
  // Each patch gets the result of the one before. After a Remove, a later Replace brings the
  // target back with its payload, and a later Merge starts from an empty object.
  for (const VuldoModDataPatchRecordV01& patch : *patches) base = Apply(patch, std::move(base));
  return base;
}

// With {"a":{"x":1,"y":2},"b":3} and the patch {"a":{"y":null,"z":4},"b":null}, member a is merged
// in turn to {"x":1,"z":4} and b is removed, which gives {"a":{"x":1,"z":4}}. A patch that is not
// an object replaces the current value whole.
std::optional<json::Value> VuldoModPatcherV01::DeepMerge(const std::optional<json::Value>& current,
                                                         const std::optional<json::Value>& patch) {
  if (!patch || !patch->IsObject()) return patch;
  json::Value result = current && current->IsObject() ? *current : json::Value::EmptyObject();
  for (const json::Member& member : patch->Members()) {
    if (member.Value.IsNull()) {
      RemoveMembers(result, member.Name);
      continue;
    }
    json::Value* existing = result.Find(member.Name);
    if (member.Value.IsObject() && existing != nullptr && existing->IsObject()) {
      *existing = *DeepMerge(*existing, member.Value);
    } else {
      result.Set(member.Name, member.Value);
    }
  }
  return result;
}

std::string VuldoModPatcherV01::ApplyDocumentPatches(VuldoModDomainV01 domain, std::string_view target_id,
                                                     std::string_view raw) const {
  if (!has_active_mods_ || !HasPatchesFor(domain, target_id) || IsBlank(raw)) return std::string(raw);
  // Errors are not caught here, unlike in the registry call below.
  const auto patched = ApplyDataPatchesToNode(domain, target_id, json::Parse(raw, kDocumentRead));
  return patched ? Compact(*patched) : std::string(raw);
}

std::string VuldoModPatcherV01::ApplyRegistryRecordsPatches(
    VuldoModDomainV01 domain, std::string_view raw, std::string_view id_property,
    const std::optional<std::vector<std::string>>& required_keys, VuldoModLogV01& log) const {
  if (!has_active_mods_ || !HasAnyPatchesInDomain(domain) || IsBlank(raw)) return std::string(raw);
  try {
    json::Value root = json::Parse(raw, kDocumentRead);
    json::Value* records = root.IsObject() ? root.Find("records") : nullptr;
    if (records == nullptr || !records->IsArray()) return std::string(raw);

    std::vector<json::Value>& items = records->Items();
    IgnoreCaseSet seen;
    bool changed = false;
    // Runs from the back, so erasing a record does not shift those still to visit.
    for (std::size_t i = items.size(); i-- > 0;) {
      if (!items[i].IsObject()) continue;
      const json::Value* id = items[i].Find(id_property);
      if (id == nullptr) continue;
      RequireData(id->IsString(), "MOD_REGISTRY_ID_NOT_TEXT:{}", id_property);
      if (IsBlank(id->AsString())) continue;
      // Noted even when no patch follows; the second pass would otherwise make another record for
      // a patched target that already has one.
      seen.insert(id->AsString());
      const std::string target = id->AsString();
      if (!HasPatchesFor(domain, target)) continue;
      auto patched = ApplyDataPatchesToNode(domain, target, items[i]);
      if (patched) {
        items[i] = std::move(*patched);
      } else {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      }
      changed = true;
    }

    for (const std::string& target : ListPatchedTargetIds(domain)) {
      if (seen.contains(target)) continue;
      const auto& patches = *Find(domain, target);
      // A target without a record is made only if some patch is a Replace or an Add; Merge patches
      // alone make none.
      const bool adds = std::any_of(patches.begin(), patches.end(), [](const VuldoModDataPatchRecordV01& p) {
        return p.Operation == VuldoModPatchOperationV01::Replace ||
               p.Operation == VuldoModPatchOperationV01::Add;
      });
      if (!adds) continue;
      auto made = ApplyDataPatchesToNode(domain, target, std::nullopt);
      if (!made || !made->IsObject()) continue;
      if (made->Find(id_property) == nullptr) made->Add(std::string(id_property), target);
      // A made record that lacks a required key is dropped without a log line.
      if (required_keys && std::any_of(required_keys->begin(), required_keys->end(),
                                       [&](const std::string& key) { return made->Find(key) == nullptr; })) {
        continue;
      }
      items.push_back(std::move(*made));
      changed = true;
    }
    return changed ? Compact(root) : std::string(raw);
  } catch (const Error& error) {
    // The changes were made to the parsed copy, so one failing patch costs all changes of this
    // call and the caller gets its raw text.
    log.Append(fmt::format("REGISTRY_PATCH_FALLBACK:{}:{}", EnumName(domain), error.Message()));
    return std::string(raw);
  }
}

}  // namespace vuldo
