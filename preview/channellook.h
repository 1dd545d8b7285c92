#pragma once

#include "statusinfo.h"

#include <QCoreApplication>

class ChannelItem;

// How a square of the stage layout shows its channel: grey without data, the
// output level's grey in a green frame when live, amber for a warning and
// dark red for an error, with the details for its tooltip.
class ChannelLook
{
    // Its texts are the layout view's own, translated in the view's context.
    Q_DECLARE_TR_FUNCTIONS(GraphicPreviewView)

public:
    // A square just placed: grey in a black frame.
    static void showNew(ChannelItem *item);
    static void showNoData(ChannelItem *item);
    // Shows channel `index` of a dimmer's status: `channel` and the dimmer's
    // error flags.
    static void showStatus(ChannelItem *item, const ChannelInfo &channel, const ErrorFlags &flags,
                           int index);
};
