// The rate-this-app prompt shown after some wins, and its hand-over to the winning panel.
#pragma once

#include <string>

#include "platform/scene/game_object.hpp"
#include "toolkit/singleton_mono_dont_destroy.hpp"

namespace game {

// Where the store's page of this app is: configuration, with its defaults here and nowhere else.
struct StorePage {
    static constexpr const char* kDefaultHost = "play.google.com";
    static constexpr const char* kDefaultPackage = "com.mimletsort.game";
    std::string host = kDefaultHost;
    std::string packageId = kDefaultPackage;

    // https://HOST/store/apps/details?id=PACKAGE, the package percent-escaped. A host that is
    // not a plain host name (letters, digits, dots, hyphens, an optional port) is replaced by
    // the default, so configuration can never point the address at another scheme or path.
    std::string Address() const;
};

class RatingReviewManager
    : public platform::CopyableComponent<RatingReviewManager,
                                         toolkit::SingletonMonoDontDestroy<RatingReviewManager>> {
public:
    MIMLET_COMPONENT_NAME(RatingReviewManager)

    platform::Ref<platform::GameObject> ratingReviewPanel;
    platform::Ref<platform::GameObject> sorryReviewPanel;
    StorePage storePage;

    void EnableRatingReviewPanel();
    void UnableRatingReviewPanel();
    void DontRate();
    // Both prompt panels away, then the winning panel through a deferred call of 0 seconds.
    void MoveToWinningCanvas();
    void GoToRate();

    void RemapReferences(const platform::ReferenceMap& map) override {
        map.All(ratingReviewPanel, sorryReviewPanel);
    }

private:
    void EnableSorryReviewPanel();
    void UnableSorryReviewPanel();
};

}  // namespace game
