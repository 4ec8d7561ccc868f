# Writes the page's one script: the page's part, then the program's loader,
# which reads the Module the page's part sets up.
# cmake -DPAGE=file -DLOADER=file -DOUT=file -P join_scripts.cmake
file(READ ${PAGE} page)
file(READ ${LOADER} loader)
file(WRITE ${OUT} "${page}\n${loader}")
