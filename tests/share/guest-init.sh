#!/bin/sh
# The first process of a test bed's guest (bed-lib.sh): a read-only root over 9p, the guest's
# host name and clock from the kernel's command line, qemu's user network, the build folder at
# /build, the host's folder for this guest at /ctl, and the Samba share at /share, mounted with
# the options in /ctl/mount-options. Then it runs each command file put into /ctl/cmd/ (in the
# background, its output in /ctl/out/NAME.out and its status in NAME.rc), until /ctl/poweroff.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev 2>/dev/null
for d in /tmp /run /var/tmp /root; do mount -t tmpfs tmpfs "$d"; done
arg() { tr ' ' '\n' </proc/cmdline | sed -n "s/^erudion\.$1=//p"; }
hostname "$(arg host)"
offset=$(arg clock)
[ -n "$offset" ] && [ "$offset" != 0 ] && date -s "@$(($(date +%s) + offset))" >/dev/null
modprobe virtio_net
ip link set lo up
ip link set eth0 up
ip addr add 10.0.2.15/24 dev eth0
ip route add default via 10.0.2.2
mount -t 9p -o trans=virtio,version=9p2000.L,cache=none ctl /ctl
mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=none build /build
mkdir -p /ctl/cmd /ctl/out
modprobe cifs
# A first connection refused while the network settles is tried again, as a PC's boot would.
for try in $(seq 30); do
    if mount -t cifs //10.0.2.100/results /share -o "$(cat /ctl/mount-options)" >>/ctl/mount.log 2>&1
    then
        echo "$(hostname) $(date -u +%FT%TZ) try $try mounted" >/ctl/ready
        break
    fi
    [ "$try" = 30 ] && echo "$(hostname) mount failed: $(cat /ctl/mount.log)" >/ctl/ready
    sleep 1
done
while [ ! -e /ctl/poweroff ]; do
    for f in /ctl/cmd/*.sh; do
        [ -e "$f" ] || continue
        name=$(basename "$f" .sh)
        mv "$f" "/tmp/$name.sh"
        (cd /share && sh "/tmp/$name.sh" >"/ctl/out/$name.out" 2>&1
         echo $? >"/ctl/out/$name.rc.tmp" && mv "/ctl/out/$name.rc.tmp" "/ctl/out/$name.rc") &
    done
    sleep 0.05
done
umount /share 2>/dev/null
poweroff -f
