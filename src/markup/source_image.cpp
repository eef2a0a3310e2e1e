/*
 * Builds the source-picture window's image by framing a copy of picOvlHolding, or warns through
 * the prompter and returns nothing when no picture is held.
 */
#include "markup/source_image.h"

#include "foundation/work_picture.h"
#include "platform/prompter.h"

namespace orv::markup {

std::optional<QImage> ShowSourceImage(Session& session, int width) {
    const WorkPicture& holding = session.workspace.picOvlHolding;
    if (!holding.hasPicture()) {
        // Without a prompter, the missing picture shows only as the empty result.
        if (session.services.prompter) {
            session.services.prompter->critical(QStringLiteral("No Source Image"),
                                                {QStringLiteral("Source Image not available.")});
        }
        return std::nullopt;
    }
    WorkPicture framed;
    FramePicture(holding, width, kBlack, framed);
    return framed.picture();
}

}  // namespace orv::markup
