// A group box that the resize layout never makes transparent.
#pragma once
#include "CtlkitApi.h"

#include <ui/Button.h>

class CTLKIT_API CXTResizeGroupBox : public CButton {};
