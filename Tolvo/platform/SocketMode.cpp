#include "SocketMode.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <fcntl.h>
#endif

bool makeSocketNonBlocking(qintptr socket)
{
#ifdef Q_OS_WIN
    u_long nonBlocking = 1;
    return ::ioctlsocket(SOCKET(socket), FIONBIO, &nonBlocking) == 0;
#else
    const int fd = int(socket);
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1;
#endif
}
