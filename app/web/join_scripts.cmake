# Writes the page's one script: its early part, the page's part, then the
# program's loader, which reads the Module the page's part sets up.
# cmake -DEARLY=file -DPAGE=file -DLOADER=file -DOUT=file -P join_scripts.cmake
file(READ ${EARLY} early)
file(READ ${PAGE} page)
file(READ ${LOADER} loader)
file(WRITE ${OUT} "${early}\n${page}\n${loader}")
