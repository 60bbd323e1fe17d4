/*
 * Puts two ways of reading classic files behind one interface, so the import code need not know
 * whether it was given a session or only a folder. Each factory wraps its source in an adapter
 * that forwards every read and the INF key. The two differ in ownership: the session is borrowed,
 * while the provider is shared. For a folder import, FindGlobalQda can supply the archive path
 * that FolderSourceFiles stores.
 */
#include "maps/import/source_files.h"

#include <system_error>

#include "base/text/case.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

class SessionFiles final : public SourceFiles {
 public:
  explicit SessionFiles(const IVuldoSourceSession& session) : session_(session) {}
  VuldoFileBlob ReadSourceBlob(std::string_view relative_path) const override {
    return VuldoSourceSessionMapReadV01::OpenBlob(session_, relative_path);
  }
  const VuldoInfKey& InfKey() const override { return session_.InfKey(); }
  std::filesystem::path GlobalQdaPath() const override {
    const QdaArchive* archive = session_.Provider().GlobalQda();
    // A provider without a loaded archive still yields a path, built from the session root and the
    // standard name, so callers need no null case.
    if (archive == nullptr) return std::filesystem::path(session_.RootPath()) / kGlobalQdaName;
    return archive->Path();
  }

 private:
  // Held by reference, so the session must outlive this object.
  const IVuldoSourceSession& session_;
};

class FolderFiles final : public SourceFiles {
 public:
  FolderFiles(std::shared_ptr<const VuldoFileProvider> provider, std::filesystem::path global_qda)
      : provider_(std::move(provider)), global_qda_(std::move(global_qda)) {}
  VuldoFileBlob ReadSourceBlob(std::string_view relative_path) const override {
    return provider_->ReadAllBytes(relative_path);
  }
  const VuldoInfKey& InfKey() const override { return provider_->InfKey(); }
  std::filesystem::path GlobalQdaPath() const override { return global_qda_; }

 private:
  // Shared ownership keeps the provider alive for as long as this object reads through it.
  std::shared_ptr<const VuldoFileProvider> provider_;
  std::filesystem::path global_qda_;
};

}  // namespace

std::unique_ptr<SourceFiles> SessionSourceFiles(const IVuldoSourceSession& session) {
  return std::make_unique<SessionFiles>(session);
}

std::unique_ptr<SourceFiles> FolderSourceFiles(std::shared_ptr<const VuldoFileProvider> provider,
                                               std::filesystem::path global_qda) {
  return std::make_unique<FolderFiles>(std::move(provider), std::move(global_qda));
}

std::filesystem::path FindGlobalQda(const std::filesystem::path& folder) {
  std::error_code error;
  // Both the constructor and increment report through `error` instead of throwing, so an
  // unreadable or absent folder ends the loop and gives the fallback path below.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (EqualsIgnoreCase(it->path().filename().string(), kGlobalQdaName)) return it->path();
  }
  return folder / kGlobalQdaName;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
