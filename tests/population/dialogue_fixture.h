// A small, complete citizen dialogue catalog for tests: every required section holds two templates, and
// each list holds texts that name their place ("occupation 12", "oath 5.0").
#pragma once

#include <fmt/core.h>

#include "population/dialogue/dialogue_catalog.h"

namespace vuldo::testing {

// Returned by value, so a test can break its own copy. It is inline because more than one test
// source includes this header.
inline VuldoCitizenDialogueCatalogV01 SmallDialogueCatalog() {
  VuldoCitizenDialogueCatalogV01 catalog;
  // The loader checks the length of these hashes, so 64 repeated letters are enough.
  catalog.TemplateSourceSha256 = std::string(64, 'a');
  catalog.NameChunkSourceSha256 = std::string(64, 'b');
  for (int section = 100; section <= 129; ++section) {
    // Keys need four digits with leading zeros, as the section lookup formats its number the same
    // way: 100 becomes \"0100\".
    catalog.Sections[fmt::format("{:04}", section)] = {fmt::format("I am %n, greeting {}.", section),
                                                       fmt::format("Greeting {} of %cn.", section)};
  }
  catalog.Sections["0159"] = {"They say %rf rules %cn.", "Rumor of %lp, %st is coming."};
  catalog.Sections["0160"] = {"I work as %oc.", "Work is slow in %ct %cn."};
  for (int i = 0; i < 100; ++i) {
    catalog.Occupations.push_back(fmt::format("occupation {}", i));
    // Three descriptions for each occupation is the number the loader demands.
    catalog.OccupationDescriptions.push_back({fmt::format("description {}.0", i),
                                              fmt::format("description {}.1", i),
                                              fmt::format("description {}.2", i)});
  }
  for (int i = 0; i < 24; ++i) catalog.Jokes.push_back(fmt::format("joke {}", i));
  for (int p = 0; p < 8; ++p) {
    catalog.OathsByProvince.emplace_back();
    for (int i = 0; i < 10; ++i) catalog.OathsByProvince.back().push_back(fmt::format("oath {}.{}", p, i));
  }
  for (int n = 0; n < 58; ++n) {
    catalog.NameChunks.emplace_back();
    // List lengths run from 2 to 6, so an index taken from the wrong list tends to show: list 47
    // has 4 entries and list 49 has 6.
    for (int i = 0; i < n % 5 + 2; ++i) catalog.NameChunks.back().push_back(fmt::format("n{}e{}", n, i));
  }
  return catalog;
}

}  // namespace vuldo::testing
