// What the locator UDP client reports of the messages it receives (on its receive thread).
#pragma once

#include "cmn/util/tc_types.h"
#include "link/idd_orvn_locator.h"

class tcOrvnLocatorClientHandler
{
public:
    virtual ~tcOrvnLocatorClientHandler() {}
    // A device-information record from ip; old_crc is the CRC of the record it replaces, 0 for
    // none. info lives for the call only.
    virtual void recv_dev_info(u32 ip, const IddOrvnLocator::tsDevInfo& info, u32 old_crc) = 0;
    // ip withdraws its record crc (0 when the message named none).
    virtual void recv_dev_del(u32 ip, u32 crc) = 0;
};
