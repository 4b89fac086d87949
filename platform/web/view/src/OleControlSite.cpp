/*
 * Stores the container it is given; destruction does nothing extra.
 */
#include <webview/OleControlSite.h>

COleControlSite::COleControlSite(COleControlContainer* container) : m_pCtrlCont(container) {}

COleControlSite::~COleControlSite() = default;
