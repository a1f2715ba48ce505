# The test bed of real machines on a Samba share, sourced by the scenarios in this folder.
#
# The host runs smbd of its own (its own smb.conf in a scratch folder, on the loopback only, a
# share of one scratch folder, one user with a password). Each "PC" is a KVM guest: Debian's own
# kernel (vmlinuz and modules unpacked from the linux-image package, never installed on the
# host), a small Debian 12 root made by debootstrap and shared read-only over 9p, its own host
# name and its own clock. Every guest mounts the share with the kernel's CIFS client as a school's
# fstab line would; qemu's user network, closed to all else, forwards 10.0.2.100:$smb_port in the
# guest to the host's smbd on the loopback (guestfwd, one socat a connection). The build folder is
# shared read-only at /build; a folder of the guest's own on the host, /ctl, carries its commands
# and their output (an agent in the guest runs each command file that appears there).
#
# The root and the kernel are cached under $ERUDION_SHARE_CACHE (/var/cache/erudion-share), the
# root by the hash of its package list and the kernel's version: a change of either builds anew.
# Where /dev/kvm is missing the scenario says so and exits 77 (ctest: skipped). With
# ERUDION_SHARE_ACCEL=tcg it runs on qemu's emulator instead, many times slower.
set -euo pipefail

bed_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${ERUDION_SHARE_CACHE:=/var/cache/erudion-share}"
: "${BUILD_DIR:?BUILD_DIR names the build folder}"
guest_packages=(cifs-utils iproute2 kmod procps libssl3 util-linux)
kernel_package=linux-image-amd64

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "[$(date -u +%H:%M:%S)] $*"; }

# --- what the host needs -------------------------------------------------------------------
bed_check_host() {
    accel=kvm
    if [ "${ERUDION_SHARE_ACCEL:-}" = tcg ]; then
        accel=tcg
    elif [ ! -r /dev/kvm ] || [ ! -w /dev/kvm ]; then
        skip "/dev/kvm is missing or not usable here: the share's machines need KVM" \
            "(ERUDION_SHARE_ACCEL=tcg runs them on qemu's emulator, many times slower)"
    fi
    local tool
    for tool in qemu-system-x86_64 smbd smbpasswd debootstrap dpkg-deb busybox cpio socat depmod; do
        command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
            fail "$tool is missing: scripts/install-deps.sh installs it"
    done
    [ "$(id -u)" = 0 ] || skip "the test bed builds a root with debootstrap and runs smbd: root only"
}

# --- the kernel, its modules and a small initramfs ------------------------------------------
# The 9p root needs these modules before it can be mounted; the initramfs loads them and turns
# to the root.
initramfs_modules=(virtio_pci virtio_net 9pnet_virtio 9p)

bed_kernel() {
    local version
    version=$(apt-cache depends "$kernel_package" 2>/dev/null | sed -n 's/^ *Depends: linux-image-\(.*\)$/\1/p' |
        head -1)
    [ -n "$version" ] || fail "apt-cache does not know $kernel_package (apt-get update first)"
    kernel_dir=$ERUDION_SHARE_CACHE/kernel-$version
    if [ ! -f "$kernel_dir/ready" ]; then
        note "unpacking Debian's kernel $version"
        rm -rf "$kernel_dir"
        mkdir -p "$kernel_dir/deb"
        (cd "$kernel_dir/deb" && apt-get download "linux-image-$version" >/dev/null 2>&1) ||
            fail "apt-get download linux-image-$version failed"
        dpkg-deb -x "$kernel_dir"/deb/*.deb "$kernel_dir/x"
        depmod -b "$kernel_dir/x" "$version"
        cp "$kernel_dir/x/boot/vmlinuz-$version" "$kernel_dir/vmlinuz"
        bed_initramfs "$kernel_dir" "$version"
        touch "$kernel_dir/ready"
    fi
    kernel_version=$version
}

# The modules' files, each after those it needs, from modules.dep.
module_order() {
    local moddir=$1 name
    shift
    local -A seen=()
    visit() {
        local path=$1 dep
        [ -n "${seen[$path]:-}" ] && return
        seen[$path]=1
        for dep in $(sed -n "s|^$path: *||p" "$moddir/modules.dep"); do visit "$dep"; done
        echo "$path"
    }
    for name in "$@"; do
        visit "$(grep -E "(^|/)${name}\.ko(\.[a-z]+)?:" "$moddir/modules.dep" | head -1 | cut -d: -f1)"
    done
}

bed_initramfs() {
    local dir=$1 version=$2 moddir="$1/x/lib/modules/$2" work="$1/initramfs" path
    mkdir -p "$work/bin" "$work/mod" "$work/dev" "$work/proc" "$work/sys" "$work/root"
    cp "$(command -v busybox)" "$work/bin/busybox"
    : >"$work/mod/order"
    for path in $(module_order "$moddir" "${initramfs_modules[@]}"); do
        cp "$moddir/$path" "$work/mod/"
        echo "$(basename "$path")" >>"$work/mod/order"
    done
    cat >"$work/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t devtmpfs dev /dev
for m in $(/bin/busybox cat /mod/order); do /bin/busybox insmod /mod/$m; done
/bin/busybox mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose root /root ||
    { echo "initramfs: the 9p root did not mount"; /bin/busybox poweroff -f; }
/bin/busybox umount /proc
exec /bin/busybox switch_root /root /sbin/erudion-guest-init
INIT
    chmod +x "$work/init"
    (cd "$work" && find . | cpio -o -H newc --quiet | gzip -1 >"$dir/initrd.gz")
}

# --- the guest's root -------------------------------------------------------------------------
bed_root() {
    local key
    key=$(printf '%s\n' "${guest_packages[@]}" "$kernel_version" | sha256sum | cut -c1-16)
    root_dir=$ERUDION_SHARE_CACHE/root-$key
    if [ ! -f "$root_dir/.ready" ]; then
        note "building the guests' root with debootstrap (once per package list)"
        rm -rf "$root_dir"
        local packages
        packages=$(IFS=,; echo "${guest_packages[*]}")
        debootstrap --variant=minbase --include="$packages" bookworm "$root_dir" \
            "$(bed_mirror)" >"$ERUDION_SHARE_CACHE/debootstrap-$key.log" 2>&1 ||
            fail "debootstrap failed: $ERUDION_SHARE_CACHE/debootstrap-$key.log"
        rm -rf "$root_dir/lib/modules"
        mkdir -p "$root_dir/lib/modules"
        cp -a "$kernel_dir/x/lib/modules/$kernel_version" "$root_dir/lib/modules/"
        mkdir -p "$root_dir/build" "$root_dir/ctl" "$root_dir/share"
        ln -sf ../proc/self/mounts "$root_dir/etc/mtab"
        rm -rf "$root_dir/var/cache/apt/archives"/*.deb
        touch "$root_dir/.ready"
    fi
    # The guests' init is this folder's, whatever the root was built with.
    install -m 755 "$bed_dir/guest-init.sh" "$root_dir/sbin/.erudion-guest-init.new"
    mv "$root_dir/sbin/.erudion-guest-init.new" "$root_dir/sbin/erudion-guest-init"
}

# The first Debian mirror apt uses here.
bed_mirror() {
    local uri
    uri=$(grep -rhs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -v security |
        head -1)
    [ -n "$uri" ] || uri=$(grep -hs '^deb ' /etc/apt/sources.list | awk '{print $2}' | head -1)
    echo "${uri:-http://deb.debian.org/debian}"
}

# --- the scratch folder, the Samba server ---------------------------------------------------
# bed_start: the scratch folder ($bed), the kernel and root, and smbd. SMB_EXTRA (lines for the
# share's section) and SHARE_PATH (the folder shared; $bed/share by default) change the server.
smb_port=${ERUDION_SHARE_SMB_PORT:-4445}
smb_user=erudion
smb_password=Olymp1ada-27
guest_pids=()
smbd_pid=
linkless_pid=
bed_start() {
    bed_check_host
    bed=$(mktemp -d "${TMPDIR:-/tmp}/erudion-share.XXXXXX")
    mkdir -p "$bed/share" "$bed/samba"/{lock,state,cache,pid,private,log}
    trap bed_end EXIT
    trap "exit 143" TERM INT  # a timeout too stops the guests and smbd
    mkdir -p "$ERUDION_SHARE_CACHE"
    bed_kernel
    bed_root
    : "${SHARE_PATH:=$bed/share}"
    # LINKLESS_FS (tests/support/LinklessFs.c) under the share: a server whose folder makes no
    # hard links, as a FAT drive or some NAS boxes; LINKLESS_OPTIONS are its options.
    if [ -n "${LINKLESS_FS:-}" ]; then
        [ -r /dev/fuse ] || skip "/dev/fuse is missing: no folder without hard links to share"
        mkdir -p "$bed/backing"
        # shellcheck disable=SC2086
        "$LINKLESS_FS" ${LINKLESS_OPTIONS:-} "$bed/backing" "$SHARE_PATH" >"$bed/linkless.log" 2>&1 &
        linkless_pid=$!
        local i
        for i in $(seq 100); do
            [ "$(stat -c %d "$SHARE_PATH")" != "$(stat -c %d "$bed")" ] && break
            sleep 0.05
        done
        ((i < 100)) || fail "the linkless file system did not mount: $(cat "$bed/linkless.log")"
    fi
    chmod 0777 "$SHARE_PATH"
    cat >"$bed/samba/smb.conf" <<CONF
[global]
    interfaces = lo
    bind interfaces only = yes
    smb ports = $smb_port
    disable netbios = yes
    server min protocol = SMB2
    lock directory = $bed/samba/lock
    state directory = $bed/samba/state
    cache directory = $bed/samba/cache
    pid directory = $bed/samba/pid
    private dir = $bed/samba/private
    log file = $bed/samba/log/%m.log
    log level = 1
    passdb backend = tdbsam:$bed/samba/private/passdb.tdb
    load printers = no
    printing = bsd
    printcap name = /dev/null
    map to guest = never
[results]
    path = $SHARE_PATH
    read only = no
    valid users = $smb_user
    force user = root
    create mask = 0664
    directory mask = 0775
${SMB_EXTRA:-}
CONF
    id "$smb_user" >/dev/null 2>&1 || useradd --system --no-create-home "$smb_user"
    printf '%s\n%s\n' "$smb_password" "$smb_password" |
        smbpasswd -c "$bed/samba/smb.conf" -s -a "$smb_user" >/dev/null
    # smbd makes a session of its own (it ends by signalling its whole process group).
    smbd --foreground -s "$bed/samba/smb.conf" >"$bed/samba/log/smbd.out" 2>&1 &
    smbd_pid=$!
    local i
    for i in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$smb_port") 2>/dev/null && break
        sleep 0.1
    done
    ((i < 100)) || fail "smbd did not start: $(cat "$bed/samba/log/smbd.out")"
}

# The options of the tests' fstab line:
#   //server/results  /srv/erudion  cifs  vers=3.0,credentials=…,uid=…,file_mode=0664,dir_mode=0775,_netdev  0 0
# (hard links, byte-range locks and the client's caching left at their defaults: cache=strict,
# soft, with brl on).
mount_options="vers=3.0,username=$smb_user,password=$smb_password,port=$smb_port,uid=0,gid=0,file_mode=0664,dir_mode=0775"

# bed_guest NAME [CLOCK_OFFSET_SECONDS [EXTRA_MOUNT_OPTIONS]]: boots the guest and waits until
# it has mounted the share. Its serial console is $bed/NAME/console.log, its qemu monitor the
# socket $bed/NAME/monitor.
bed_guest() {
    local name=$1 offset=${2:-0} extra=${3:-} g="$bed/$1"
    mkdir -p "$g/ctl"
    extra=$extra${SHARE_MOUNT_EXTRA:+,$SHARE_MOUNT_EXTRA}
    echo "$mount_options${extra:+,${extra#,}}" >"$g/ctl/mount-options"
    rm -f "$g/ctl/ready" "$g/ctl/poweroff"
    local cpu=(-enable-kvm -cpu host)
    [ "$accel" = tcg ] && cpu=(-accel tcg,thread=multi -cpu max)
    qemu-system-x86_64 "${cpu[@]}" -m 512 -smp 2 -nographic -no-reboot \
        -kernel "$kernel_dir/vmlinuz" -initrd "$kernel_dir/initrd.gz" \
        -append "console=ttyS0 quiet panic=-1 erudion.host=$name erudion.clock=$offset" \
        -fsdev "local,id=root,path=$root_dir,security_model=none,readonly=on" \
        -device virtio-9p-pci,fsdev=root,mount_tag=root \
        -fsdev "local,id=build,path=$BUILD_DIR,security_model=none,readonly=on" \
        -device virtio-9p-pci,fsdev=build,mount_tag=build \
        -fsdev "local,id=ctl,path=$g/ctl,security_model=none" \
        -device virtio-9p-pci,fsdev=ctl,mount_tag=ctl \
        -netdev "user,id=net,restrict=on,guestfwd=tcp:10.0.2.100:$smb_port-cmd:socat - TCP:127.0.0.1:$smb_port" \
        -device virtio-net-pci,netdev=net \
        -monitor "unix:$g/monitor,server=on,wait=off" \
        -serial "file:$g/console.log" -display none -vga none </dev/null >"$g/qemu.log" 2>&1 &
    echo $! >"$g/pid"
    guest_pids+=($!)
}

# Waits until guest NAME has mounted the share (or fails with what it said).
bed_wait_ready() {
    local g="$bed/$1" i
    for i in $(seq "${2:-600}"); do
        if [ -s "$g/ctl/ready" ]; then
            grep -q ' mounted$' "$g/ctl/ready" || fail "guest $1: $(cat "$g/ctl/ready")"
            return 0
        fi
        kill -0 "$(cat "$g/pid")" 2>/dev/null || fail "guest $1 stopped: $(tail -20 "$g/console.log")"
        sleep 0.2
    done
    fail "guest $1 did not mount the share in time: $(tail -20 "$g/console.log")"
}

# on NAME ID SCRIPT: runs SCRIPT (sh, in /share) in guest NAME as command ID, not waiting.
on() {
    local c="$bed/$1/ctl/cmd"
    mkdir -p "$c"
    printf '%s\n' "$3" >"$c/.$2.tmp"
    mv "$c/.$2.tmp" "$c/$2.sh"
}
# wait_on NAME ID [TENTHS]: waits for command ID on NAME to end; its output on stdout, its status
# the function's.
wait_on() {
    local o="$bed/$1/ctl/out" i
    for i in $(seq "${3:-1200}"); do
        [ -f "$o/$2.rc" ] && break
        sleep 0.1
    done
    [ -f "$o/$2.rc" ] || fail "command $2 on $1 did not end: $(cat "$o/$2.out" 2>/dev/null)"
    cat "$o/$2.out"
    return "$(cat "$o/$2.rc")"
}
# run_on NAME ID SCRIPT: runs it and waits.
run_on() {
    on "$1" "$2" "$3"
    wait_on "$1" "$2"
}

# The qemu monitor of guest NAME: monitor NAME COMMAND.
monitor() {
    printf '%s\n' "$2" | timeout 5 socat - "UNIX-CONNECT:$bed/$1/monitor" >/dev/null
}
# Switched off at once, as a PC's power is cut.
power_off() {
    local pid
    pid=$(cat "$bed/$1/pid")
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local i
    for i in "${!guest_pids[@]}"; do [ "${guest_pids[i]}" != "$pid" ] || unset "guest_pids[i]"; done
}
# Shut down: the agent unmounts the share and powers off.
shut_down() {
    touch "$bed/$1/ctl/poweroff"
    local i
    for i in $(seq 100); do
        kill -0 "$(cat "$bed/$1/pid")" 2>/dev/null || return 0
        sleep 0.1
    done
    power_off "$1"
}

# At the end: guests and smbd stopped; the scratch folder removed, or kept with the guests'
# logs when the scenario failed.
bed_end() {
    local status=$? pid
    for pid in "${guest_pids[@]}"; do [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true; done
    [ -z "$smbd_pid" ] || kill -- "-$smbd_pid" 2>/dev/null || true
    if [ -n "$linkless_pid" ]; then
        fusermount3 -u -z "$SHARE_PATH" 2>/dev/null || true
        kill "$linkless_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo "the guests' logs and the share are kept in $bed" >&2
        for pid in "$bed"/*/console.log; do
            [ -f "$pid" ] && { echo "--- $pid"; tail -30 "$pid"; } >&2
        done
    else
        rm -rf "$bed"
    fi
    exit "$status"
}
