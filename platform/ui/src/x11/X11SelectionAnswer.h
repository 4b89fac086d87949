// What the owner of a selection sends back to a program that asked for its data.
#pragma once

#include <xcb/xcb.h>

// The answer to a request, saying it was refused until the owner has stored the data and names
// the property that holds it.
inline xcb_selection_notify_event_t RefusedSelectionAnswer(const xcb_selection_request_event_t* e) {
  xcb_selection_notify_event_t n{};
  n.response_type = XCB_SELECTION_NOTIFY;
  n.time = e->time;
  n.requestor = e->requestor;
  n.selection = e->selection;
  n.target = e->target;
  n.property = XCB_NONE;
  return n;
}

// The property the data goes to: the one asked for, or the target's name for an old client that
// names none.
inline xcb_atom_t RequestedProperty(const xcb_selection_request_event_t* e) {
  return e->property == XCB_NONE ? e->target : e->property;
}
