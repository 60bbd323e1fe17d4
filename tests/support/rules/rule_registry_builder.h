// The nine rule documents of a valid rules registry, made up for tests, and the registry they load into.
//
// Every document is a JSON tree that a test may change before building: replace a spell's slots, a class's
// hit die, drop a record. The content is our own and follows only the shape that the registry checks: 8
// attributes, 8 races with two variants, 18 classes (the first seven cast spells; class 15 has code 15 and
// class 17 code 17), 64 spells with three slots each (slot 0 holds effect id mod 25 with subtype 0, the
// others are empty, effect 0xFF), 25 effects with six subtypes each, 4 shields, 8 qualities, 16 artifacts
// (the even ones named after spells 48 + index, so that they cast them), 18 weapons and 18 permissions.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/json/value.h"
#include "rules/rpg/registry.h"

namespace vuldo::testing {

class RuleRegistryBuilder {
 public:
  RuleRegistryBuilder();

  // By file name, one of `VuldoGlobalRpgRegistryV01::RequiredArtifactFileNames`.
  json::Value& Document(std::string_view file_name);

  // Records by their position in the document as made (which is their id order).
  json::Value& Race(int id);
  json::Value& Class(int id);
  json::Value& Spell(int id);
  json::Value& Effect(int id);
  json::Value& Artifact(int index);
  json::Value& Permission(int class_id);
  // Sets slot `slot` of a spell: effect, subtype, and P0..P5.
  void SetSpellSlot(int spell_id, int slot, int effect_id, int subtype, std::array<int, 6> parameters,
                    int auxiliary_selector = 0);

  VuldoGlobalRpgRegistryV01::DocumentTexts Texts() const;
  VuldoGlobalRpgRegistryV01 Build(const RuleDocumentOverlay& overlay = {}) const;
  // Writes the nine documents into `folder`.
  void WriteFolder(const std::filesystem::path& folder) const;

 private:
  std::array<json::Value, VuldoGlobalRpgRegistryV01::DocumentCount> documents_;
};

// A registry built from the documents as made.
const VuldoGlobalRpgRegistryV01& TestRuleRegistry();

}  // namespace vuldo::testing
