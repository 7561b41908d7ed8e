#pragma once

#include "framework/core/CSVReader.h"
#include "framework/core/String.h"
#include "presets/ArtistPackInterface.h"
#include "presets/PackBanks.h"
#include "presets/core/PackMetadata.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

// One registered profile pack: its name (its identity, compared byte for byte), the fields of its
// metadata text, its cover, its load and index states, its parsed index and the paths of its pack
// and index files. Its presets live in the manager once the pack is loaded.
//
// The states are atomic: loaders, the message thread and waiting threads write and read them
// without a lock. The index rows are replaced under the reference's own lock.
class ProgramBankReference : public ArtistPackInterface
{
public:
    enum IndexState : int32_t
    {
        indexNotLoaded = 0,
        indexLoading = 1,
        indexLoaded = 2,
        indexFailed = 4
    };

    ProgramBankReference (PackBanks* manager, const Norvex::String& name, const Norvex::String& packFile,
                          const Norvex::String& indexFile);
    // Copies every field; the copy's broadcaster has no listeners and its cover is a new wrapper of
    // the same image.
    ProgramBankReference (const ProgramBankReference& other);
    ProgramBankReference& operator= (const ProgramBankReference& other);
    ~ProgramBankReference() override;

    // Equal names, byte for byte.
    bool operator== (const ProgramBankReference& other) const { return name.equals (other.name); }

    std::string getName() const override { return name.toStdString(); }
    CachedResampledImage* getCoverImage() const override { return coverImage.get(); }
    juce::Image getDefaultImage() const override;
    int32_t getLoadState() const override { return loadState.load(); }
    std::string getAuthor() const override { return metadata.author; }
    std::string getCaption() const override { return metadata.caption; }
    std::string getDescription() const override { return metadata.description; }
    void waitUntilLoaded() const override;
    int32_t getNumPresets() const override;
    std::vector<std::unique_ptr<PresetInterface>> getPresets() const override;
    bool isAmpExpansion() const override { return metadata.kind == 0; }
    std::string getReleaseDate() const override { return metadata.releaseDate; }
    double& getProgress() override { return progress; }
    void reload() override;

    const Norvex::String& getPackName() const noexcept { return name; }
    const PackMetadata& getMetadata() const noexcept { return metadata; }
    const Norvex::String& getSearchText() const noexcept { return metadata.searchText; }
    int32_t getContentVersion() const noexcept { return metadata.contentVersion; }
    const Norvex::String& getMinimumPluginVersion() const noexcept { return metadata.minimumPluginVersion; }
    const Norvex::String& getPackFile() const noexcept { return packFile; }
    const Norvex::String& getIndexFile() const noexcept { return indexFile; }
    int32_t getIndexState() const { return indexState.load(); }
    // A copy of the parsed index (rows and status).
    Norvex::CSVReader getIndexReader() const;

private:
    friend class CorvaneProfilesManager;
    // The position of this pack among the manager's packs, by name; -1 when it is not there.
    int findOwnPosition() const;
    void setCoverImage (const juce::Image& image);
    void setIndexReader (const Norvex::CSVReader& reader);

    PackBanks* manager;
    Norvex::String name;
    PackMetadata metadata;
    std::atomic<int32_t> loadState { notLoaded };
    std::unique_ptr<CachedResampledImage> coverImage;
    std::atomic<int32_t> indexState { indexNotLoaded };
    mutable std::mutex indexLock;
    Norvex::CSVReader indexReader;
    Norvex::String packFile;
    Norvex::String indexFile;
    double progress = -1.0;
};
