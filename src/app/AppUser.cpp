/*
 * Resets the signed-on user's flag, name, password and country.
 */
#include "AppUser.h"

void TAppUser::ClearAppUser()
{
    SignedOn = false;
    UserPassword.clear();
    UserName.clear();
    AgencyCountry.clear();
}
