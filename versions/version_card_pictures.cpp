/*
 * Chooses a card's picture from the row thumbnail, a timed wait or one read kept per path.
 */
#include "versions/version_card_pictures.h"

CardPictureLook VersionCardPictures::Look(const std::string& path, uint32_t thumbnail, double now,
                                          const ReadCardPicture& read) {
    if (thumbnail != 0) return {thumbnail, {}};
    // try_emplace keeps the first wait start: a wait from 10.0 shows loading at 12.9 and reads at
    // 13.0.
    const auto [found, first] = cards_.try_emplace(path, Card{now});
    Card& card = found->second;
    if (!card.read) {
        if (now - card.waiting_since < kCardPictureWaitSeconds) return {0, kCardPictureLoading};
        card.read = true;
        card.texture = read && !path.empty() ? read(path) : 0;
    }
    if (card.texture != 0) return {card.texture, {}};
    return {0, kCardNoPicture};
}
