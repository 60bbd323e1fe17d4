// The pictures step: paints every catalog entry on the worker pool and adds its file.

#include "base/workers/worker_pool.h"
#include "sample/pictures/picture_catalog.h"
#include "sample/steps.h"

namespace vuldo {

// Paints and encodes the catalog in two parallel passes, then adds the files one by one in catalog
// order. One index ties an entry, its painting and its bytes together throughout.
void AddSamplePictures(SampleContext& context) {
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
  const SampleContext& shared = context;
  const std::vector<SamplePainting> paintings =
      ParallelMap(Workers(), catalog, [&shared](const SamplePictureEntry& entry) {
        SamplePaintInput input{entry, shared.World, shared.Random(entry.Name)};
        return entry.Painter(input);
      });
  // Sized beforehand so that each job fills its own slot and the vector never reallocates under
  // the workers.
  std::vector<std::vector<std::uint8_t>> files(catalog.size());
  ParallelFor(Workers(), catalog.size(),
              [&](std::size_t i) { files[i] = EncodeSamplePicture(catalog[i], paintings[i]); });
  for (std::size_t i = 0; i < catalog.size(); ++i)
    context.Files.Add(catalog[i].Name, files[i], catalog[i].Place);
}

}  // namespace vuldo
