/* A folder shared the way some shares behave (a FAT or exFAT drive shared from a PC, some NAS
 * boxes, a FUSE SMB client): a pass-through FUSE file system over a scratch folder that
 *   - refuses link() (EPERM, or --link=EOPNOTSUPP / ENOSYS),
 *   - answers an open() of a name that does not exist with EACCES (--missing=EACCES), while
 *     stat() of it says ENOENT, as such a share does,
 *   - with --busy, refuses a rename over a file another process has open, and the removal of
 *     one (EBUSY),
 *   - with --locks=EIO (or another errno name), refuses every fcntl and flock lock with it;
 *     without it the kernel's own locks, local to this computer, are used,
 *   - with --server-locks, keeps the fcntl locks itself, one owner an open file, and refuses a
 *     read or write of a range that another open has locked (EACCES): an SMB server's locks
 *     are binding on every open but the one that holds them, and the kernel's SMB client tells
 *     such a conflict as EACCES.
 *
 *   erudion-test-linkless-fs [--link=E] [--missing=E] [--busy] [--locks=E] [--server-locks]
 *                            ROOT MOUNTPOINT
 *
 * It stays in the foreground until unmounted (fusermount3 -u MOUNTPOINT). */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static const char* root;
static int link_errno = EPERM;
static int missing_errno = 0;
static int busy_rename = 0;
static int lock_errno = 0;
static int server_locks = 0;

/* Open files, by inode and by the process that opened them, for --busy. */
#define MAX_OPEN 4096
static struct {
    uint64_t fh;
    ino_t ino;
    pid_t process;
    int used;
} open_files[MAX_OPEN];
static pthread_mutex_t open_mutex = PTHREAD_MUTEX_INITIALIZER;

/* The process of the thread that asks (FUSE names the thread). */
static pid_t caller_process(void) {
    char name[64], line[256];
    snprintf(name, sizeof name, "/proc/%d/status", (int)fuse_get_context()->pid);
    FILE* file = fopen(name, "r");
    pid_t process = fuse_get_context()->pid;
    if (!file) return process;
    while (fgets(line, sizeof line, file))
        if (sscanf(line, "Tgid: %d", &process) == 1) break;
    fclose(file);
    return process;
}

static void note_open(uint64_t fh, ino_t ino) {
    const pid_t process = caller_process();
    pthread_mutex_lock(&open_mutex);
    for (int i = 0; i < MAX_OPEN; ++i)
        if (!open_files[i].used) {
            open_files[i].fh = fh;
            open_files[i].ino = ino;
            open_files[i].process = process;
            open_files[i].used = 1;
            break;
        }
    pthread_mutex_unlock(&open_mutex);
}

static void note_release(uint64_t fh) {
    pthread_mutex_lock(&open_mutex);
    for (int i = 0; i < MAX_OPEN; ++i)
        if (open_files[i].used && open_files[i].fh == fh) open_files[i].used = 0;
    pthread_mutex_unlock(&open_mutex);
}

/* Whether another process than the one asking has the file open. */
static int open_elsewhere(ino_t ino) {
    const pid_t process = caller_process();
    pthread_mutex_lock(&open_mutex);
    int found = 0;
    for (int i = 0; i < MAX_OPEN && !found; ++i)
        found = open_files[i].used && open_files[i].ino == ino && open_files[i].process != process;
    pthread_mutex_unlock(&open_mutex);
    return found;
}

static int errno_named(const char* name) {
    static const struct {
        const char* name;
        int value;
    } names[] = {
        {"EPERM", EPERM}, {"EOPNOTSUPP", EOPNOTSUPP}, {"ENOSYS", ENOSYS}, {"EACCES", EACCES},
        {"EIO", EIO},     {"ENOLCK", ENOLCK},         {"EINVAL", EINVAL}, {"EBUSY", EBUSY}};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (strcmp(names[i].name, name) == 0) return names[i].value;
    fprintf(stderr, "unknown errno name %s\n", name);
    exit(2);
}

static void full_path(char* out, const char* path) { snprintf(out, PATH_MAX, "%s%s", root, path); }

/* Whether the process that asks is inside an open() that does not create: the kernel looks a
 * name up before it opens it, and only that lookup of a missing name is answered with
 * missing_errno. */
static int caller_opens_without_create(void) {
    char name[64];
    snprintf(name, sizeof name, "/proc/%d/syscall", (int)fuse_get_context()->pid);
    FILE* file = fopen(name, "r");
    if (!file) return 0;
    long nr = -1;
    unsigned long args[3] = {0, 0, 0};
    int got = fscanf(file, "%ld %lx %lx %lx", &nr, &args[0], &args[1], &args[2]);
    fclose(file);
    if (got < 3) return 0;
    if (nr == SYS_open) return !(args[1] & O_CREAT);
    if (nr == SYS_openat && got == 4) return !(args[2] & O_CREAT);
    return 0;
}

static void* fs_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    (void)conn;
    /* Every lookup reaches us, and an unlinked open file is not kept under a hidden name. */
    cfg->entry_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->hard_remove = 1;
    cfg->use_ino = 1;
    return NULL;
}

static int fs_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    int rc;
    if (fi)
        rc = fstat((int)fi->fh, st);
    else {
        char p[PATH_MAX];
        full_path(p, path);
        rc = lstat(p, st);
    }
    if (rc == 0) return 0;
    if (errno == ENOENT && missing_errno && caller_opens_without_create()) return -missing_errno;
    return -errno;
}

static int fs_readlink(const char* path, char* buf, size_t size) {
    char p[PATH_MAX];
    full_path(p, path);
    ssize_t n = readlink(p, buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = '\0';
    return 0;
}

static int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset, (void)fi, (void)flags;
    char p[PATH_MAX];
    full_path(p, path);
    DIR* dir = opendir(p);
    if (!dir) return -errno;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        struct stat st = {0};
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buf, entry->d_name, &st, 0, 0)) break;
    }
    closedir(dir);
    return 0;
}

static int fs_mknod(const char* path, mode_t mode, dev_t rdev) {
    char p[PATH_MAX];
    full_path(p, path);
    return mknod(p, mode, rdev) == 0 ? 0 : -errno;
}

static int fs_mkdir(const char* path, mode_t mode) {
    char p[PATH_MAX];
    full_path(p, path);
    return mkdir(p, mode) == 0 ? 0 : -errno;
}

static int fs_unlink(const char* path) {
    char p[PATH_MAX];
    full_path(p, path);
    struct stat named;
    if (busy_rename && lstat(p, &named) == 0 && open_elsewhere(named.st_ino)) return -EBUSY;
    return unlink(p) == 0 ? 0 : -errno;
}

static int fs_rmdir(const char* path) {
    char p[PATH_MAX];
    full_path(p, path);
    return rmdir(p) == 0 ? 0 : -errno;
}

static int fs_symlink(const char* target, const char* path) {
    char p[PATH_MAX];
    full_path(p, path);
    return symlink(target, p) == 0 ? 0 : -errno;
}

static int fs_rename(const char* from, const char* to, unsigned int flags) {
    char f[PATH_MAX], t[PATH_MAX];
    full_path(f, from);
    full_path(t, to);
    struct stat target;
    if (busy_rename && lstat(t, &target) == 0 && open_elsewhere(target.st_ino)) return -EBUSY;
    return syscall(SYS_renameat2, AT_FDCWD, f, AT_FDCWD, t, flags) == 0 ? 0 : -errno;
}

static int fs_link(const char* from, const char* to) {
    (void)from, (void)to;
    return -link_errno;
}

static int fs_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
    char p[PATH_MAX];
    full_path(p, path);
    int rc = fi ? fchmod((int)fi->fh, mode) : chmod(p, mode);
    return rc == 0 ? 0 : -errno;
}

static int fs_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
    char p[PATH_MAX];
    full_path(p, path);
    int rc = fi ? fchown((int)fi->fh, uid, gid) : lchown(p, uid, gid);
    return rc == 0 ? 0 : -errno;
}

static int fs_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
    char p[PATH_MAX];
    full_path(p, path);
    int rc = fi ? ftruncate((int)fi->fh, size) : truncate(p, size);
    return rc == 0 ? 0 : -errno;
}

static int fs_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
    char p[PATH_MAX];
    full_path(p, path);
    int rc = fi ? futimens((int)fi->fh, tv) : utimensat(AT_FDCWD, p, tv, AT_SYMLINK_NOFOLLOW);
    return rc == 0 ? 0 : -errno;
}

static int opened(int fd, struct fuse_file_info* fi) {
    if (fd < 0) return -errno;
    struct stat st;
    if (fstat(fd, &st) == 0) note_open((uint64_t)fd, st.st_ino);
    fi->fh = (uint64_t)fd;
    fi->direct_io = 1; /* no page cache: every reader sees what the last write left */
    return 0;
}

static int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
    char p[PATH_MAX];
    full_path(p, path);
    return opened(open(p, fi->flags | O_NOFOLLOW, mode), fi);
}

static int fs_open(const char* path, struct fuse_file_info* fi) {
    char p[PATH_MAX];
    full_path(p, path);
    return opened(open(p, fi->flags | O_NOFOLLOW), fi);
}

/* With --server-locks: whether another open holds a lock on the range that a read (F_RDLCK)
 * or a write (F_WRLCK) through the open `fd` would touch. */
static int locked_elsewhere(int fd, short type, off_t offset, size_t size) {
    if (!server_locks || size == 0) return 0;
    struct flock range = {.l_type = type, .l_whence = SEEK_SET, .l_start = offset,
                          .l_len = (off_t)size};
    if (fcntl(fd, F_OFD_GETLK, &range) != 0) return 0;
    return range.l_type != F_UNLCK;
}

static int fs_read(const char* path, char* buf, size_t size, off_t offset,
                   struct fuse_file_info* fi) {
    (void)path;
    if (locked_elsewhere((int)fi->fh, F_RDLCK, offset, size)) return -EACCES;
    ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fs_write(const char* path, const char* buf, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
    (void)path;
    struct stat st;
    const off_t at = (fi->flags & O_APPEND) && fstat((int)fi->fh, &st) == 0 ? st.st_size : offset;
    if (locked_elsewhere((int)fi->fh, F_WRLCK, at, size)) return -EACCES;
    ssize_t n = (fi->flags & O_APPEND) ? write((int)fi->fh, buf, size)
                                       : pwrite((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fs_statfs(const char* path, struct statvfs* st) {
    char p[PATH_MAX];
    full_path(p, path);
    return statvfs(p, st) == 0 ? 0 : -errno;
}

static int fs_release(const char* path, struct fuse_file_info* fi) {
    (void)path;
    note_release(fi->fh);
    close((int)fi->fh);
    return 0;
}

static int fs_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
    (void)path;
    int rc = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
    return rc == 0 ? 0 : -errno;
}

static int fs_lock(const char* path, struct fuse_file_info* fi, int cmd, struct flock* lock) {
    (void)path;
    if (!server_locks) return -lock_errno;
    /* Each open is the owner of its locks, as each handle is on an SMB server: the open file
     * description's own lock on the file under it. */
    struct flock own = *lock;
    own.l_pid = 0;
    const int ofd = cmd == F_GETLK ? F_OFD_GETLK : cmd == F_SETLKW ? F_OFD_SETLKW : F_OFD_SETLK;
    if (fcntl((int)fi->fh, ofd, &own) != 0) return -errno;
    if (cmd == F_GETLK) lock->l_type = own.l_type;
    return 0;
}

static int fs_flock(const char* path, struct fuse_file_info* fi, int op) {
    (void)path, (void)fi, (void)op;
    return -lock_errno;
}

int main(int argc, char** argv) {
    int rest = 1;
    for (; rest < argc && strncmp(argv[rest], "--", 2) == 0; ++rest) {
        const char* arg = argv[rest];
        if (strncmp(arg, "--link=", 7) == 0)
            link_errno = errno_named(arg + 7);
        else if (strncmp(arg, "--missing=", 10) == 0)
            missing_errno = errno_named(arg + 10);
        else if (strcmp(arg, "--busy") == 0)
            busy_rename = 1;
        else if (strncmp(arg, "--locks=", 8) == 0)
            lock_errno = errno_named(arg + 8);
        else if (strcmp(arg, "--server-locks") == 0)
            server_locks = 1;
        else {
            fprintf(stderr, "unknown option %s\n", arg);
            return 2;
        }
    }
    if (argc - rest != 2) {
        fprintf(stderr,
                "usage: %s [--link=E] [--missing=E] [--busy] [--locks=E] [--server-locks] ROOT "
                "MOUNTPOINT\n",
                argv[0]);
        return 2;
    }
    static char real_root[PATH_MAX];
    if (!realpath(argv[rest], real_root)) {
        perror(argv[rest]);
        return 2;
    }
    root = real_root;

    struct fuse_operations ops = {0};
    ops.init = fs_init;
    ops.getattr = fs_getattr;
    ops.readlink = fs_readlink;
    ops.readdir = fs_readdir;
    ops.mknod = fs_mknod;
    ops.mkdir = fs_mkdir;
    ops.unlink = fs_unlink;
    ops.rmdir = fs_rmdir;
    ops.symlink = fs_symlink;
    ops.rename = fs_rename;
    ops.link = fs_link;
    ops.chmod = fs_chmod;
    ops.chown = fs_chown;
    ops.truncate = fs_truncate;
    ops.utimens = fs_utimens;
    ops.create = fs_create;
    ops.open = fs_open;
    ops.read = fs_read;
    ops.write = fs_write;
    ops.statfs = fs_statfs;
    ops.release = fs_release;
    ops.fsync = fs_fsync;
    if (lock_errno) {
        ops.lock = fs_lock;
        ops.flock = fs_flock;
    }
    if (server_locks) ops.lock = fs_lock;
    char* fuse_argv[] = {argv[0],        "-f", "-o", "fsname=linkless,default_permissions",
                         argv[rest + 1], NULL};
    return fuse_main(5, fuse_argv, &ops, NULL);
}
