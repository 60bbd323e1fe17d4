// The builder's own steps, each over the draft; the list and its order are in builder.cpp.
#pragma once

#include "release/draft.h"

namespace vuldo::VuldoReleaseBuilderSteps {

// The digests and lengths of the copy's files, and the unpacked executable.
void MeasureFiles(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The key of the archive's scrambled INF members, recovered for every copy.
void RecoverInfKey(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The starting dungeon's product, built from the digests just measured; its package JSON is kept.
void BuildStartingDungeon(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The digest of the world's map source catalog and of each loot pilot map's package that the copy has.
void MeasureLootPilots(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The asset recipe against the copy, with the catalogs' pictures; its missing files join the list.
void ExpandRecipe(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// Fails once with every named file that the copy lacks.
void RequireNamedFiles(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// Every picture of the recipe, one file a task.
void MeasurePictures(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The material catalog and the wilderness-interior routes' digests, from the measured pictures.
void WriteCatalogs(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// Every compiler's documents, their measured rows and figures, and their routes.
void BuildDocuments(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The source validation manifest of the three signed films.
void WriteValidationManifest(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The lazy audio metadata of the copy's sounds and music, its digest and count in the profile, and the audio
// routes for the main index.
void BuildAudio(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The narrative documents (the route index and its three blueprints), their digests and counts in the
// profile. Without a narrative section only the starting dungeon's texts are routed.
void BuildNarrative(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);
// The main index, then the visual index, which cites the main one's digest.
void WriteIndexes(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);

// With the whole-world switch, the totals that play never checks: the settlements' and, when the profile has
// story bindings, the story dungeons' stairs.
void MeasureWholeWorld(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context);

}  // namespace vuldo::VuldoReleaseBuilderSteps
