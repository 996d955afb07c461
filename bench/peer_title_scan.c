/* A peer for the benchmarks: the title scan a web server's folder listing
 * does. It lists the names of one folder, and for each page (".htm" or
 * ".html", any letter case, not hidden) opens it once, reads at most 8 KiB,
 * takes the text of its first <title> element (letter case ignored), closes
 * it, and writes an HTML list of the pages, sorted by name, to a file.
 *
 *   peer_title_scan FOLDER OUTPUT
 *
 * It does much less than a catalogue run (no headings, no plain-text title,
 * no dates or sizes, nothing past 8 KiB), so it shows what a lighter tool
 * pays for the same folder. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

enum { kReadLimit = 8192 };

struct item {
    char* name;
    char* title;
};

static int is_page(const char* name) {
    size_t n = strlen(name);
    if (name[0] == '.') return 0;
    return (n > 4 && strcasecmp(name + n - 4, ".htm") == 0) ||
           (n > 5 && strcasecmp(name + n - 5, ".html") == 0);
}

/* The text between the first "<title" tag's ">" and the next "</title". */
static char* title_of(const char* text, size_t size) {
    const char* open = NULL;
    for (size_t i = 0; i + 6 <= size; ++i)
        if (text[i] == '<' && strncasecmp(text + i + 1, "title", 5) == 0) {
            open = text + i + 6;
            break;
        }
    if (!open) return strdup("");
    const char* end = text + size;
    const char* gt = memchr(open, '>', (size_t)(end - open));
    if (!gt) return strdup("");
    const char* from = gt + 1;
    const char* to = from;
    while (to + 8 <= end && !(to[0] == '<' && to[1] == '/' && strncasecmp(to + 2, "title", 5) == 0)) ++to;
    if (to + 8 > end) to = end;
    return strndup(from, (size_t)(to - from));
}

static int by_name(const void* a, const void* b) {
    return strcmp(((const struct item*)a)->name, ((const struct item*)b)->name);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: peer_title_scan FOLDER OUTPUT\n");
        return 2;
    }
    DIR* dir = opendir(argv[1]);
    if (!dir) {
        perror(argv[1]);
        return 1;
    }
    int dfd = dirfd(dir);
    struct item* items = NULL;
    size_t count = 0, room = 0;
    char buffer[kReadLimit];
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        if (!is_page(entry->d_name)) continue;
        int fd = openat(dfd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        ssize_t got = read(fd, buffer, sizeof buffer);
        close(fd);
        if (got < 0) continue;
        if (count == room) {
            room = room ? room * 2 : 1024;
            items = realloc(items, room * sizeof *items);
            if (!items) return 1;
        }
        items[count].name = strdup(entry->d_name);
        items[count].title = title_of(buffer, (size_t)got);
        ++count;
    }
    closedir(dir);
    qsort(items, count, sizeof *items, by_name);

    FILE* out = fopen(argv[2], "w");
    if (!out) {
        perror(argv[2]);
        return 1;
    }
    fputs("<html><body><ul>\n", out);
    for (size_t i = 0; i < count; ++i) {
        fprintf(out, "<li><a href=\"%s\">%s</a></li>\n", items[i].name, items[i].title);
        free(items[i].name);
        free(items[i].title);
    }
    fputs("</ul></body></html>\n", out);
    free(items);
    return fclose(out) == 0 ? 0 : 1;
}
