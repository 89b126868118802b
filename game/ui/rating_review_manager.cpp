// The rate-this-app prompt.
#include "game/ui/rating_review_manager.hpp"

#include <cctype>

#include "game/ui/gui_manager.hpp"
#include "platform/core/engine.hpp"
#include "toolkit/extensions.hpp"

namespace game {
namespace {
// Builds the store page's web address and moves the player from the rating prompt to the winning
// panel. A host from configuration is used only if it passes the character check here, and the
// package id is escaped byte by byte. Both ways out of the prompt that lead on to the winning
// panel share one method, which hides both prompt panels first.
bool IsPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    bool port = false;
    for (char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ':') {
            if (port) return false;
            port = true;
        } else if (port ? !std::isdigit(u) : !(std::isalnum(u) || c == '.' || c == '-')) {
            return false;
        }
    }
    return host.front() != '.' && host.front() != '-' && host.back() != ':';
}

std::string PercentEscaped(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // One byte becomes a percent sign and two hex digits, high half first: '/' is 0x2F, so
            // it gives "%2F".
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}
}  // namespace

std::string StorePage::Address() const {
    // Either branch yields a temporary string, which this const reference keeps alive until the
    // function returns.
    const std::string& h = IsPlainHost(host) ? host : std::string(kDefaultHost);
    return "https://" + h + "/store/apps/details?id=" + PercentEscaped(packageId);
}

void RatingReviewManager::EnableRatingReviewPanel() { ratingReviewPanel->SetActive(true); }
void RatingReviewManager::UnableRatingReviewPanel() { ratingReviewPanel->SetActive(false); }
void RatingReviewManager::EnableSorryReviewPanel() { sorryReviewPanel->SetActive(true); }
void RatingReviewManager::UnableSorryReviewPanel() { sorryReviewPanel->SetActive(false); }

void RatingReviewManager::DontRate() {
    EnableSorryReviewPanel();
    UnableRatingReviewPanel();
}

void RatingReviewManager::MoveToWinningCanvas() {
    UnableRatingReviewPanel();
    UnableSorryReviewPanel();
    // The lambda captures nothing and looks the GUI manager up when it runs.
    toolkit::Extensions::StartDelayMethod(this, 0, [] {
        platform::Deref(GUIManager::Instance()).ActivatingWinningCanvas();
    });
}

void RatingReviewManager::GoToRate() {
    engine().OpenURL(storePage.Address());
    MoveToWinningCanvas();
}

}  // namespace game
