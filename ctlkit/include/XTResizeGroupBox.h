// A group box that the resize layout never makes transparent.
#pragma once

#include <ui/Button.h>

class KTN_API CXTResizeGroupBox : public CButton {};
