#include "app/layout/toast_place.h"

#include "app/layout/panel_edge_handles.h"
#include "app/viewport/viewport_info_bar.h"
#include "app/viewport/viewport_overlays.h"
#include "app/viewport/viewport_window.h"

ToastPlace ToastPlaceOverViewer() {
    ToastPlace place;
    place.area = ViewerWindowBox();
    place.keep_clear = {InfoBarRect(), InfoLineBox()};
    for (const ScreenRect& handle : DrawnEdgeHandleRects()) place.keep_clear.push_back(handle);
    return place;
}
