// The creation date of a document as fourteen digits, YYYYMMDDHHMMSS.
#pragma once

#include <string>

namespace tarvelin {

// The local date and time now; when SOURCE_DATE_EPOCH is set, that moment
// in UTC instead, so that builds of a document can be reproduced.
// Throws std::runtime_error when SOURCE_DATE_EPOCH is not a whole number of
// seconds from 0 to the end of the year 9999.
std::string creationdate();

}  // namespace tarvelin
