package corvanerescue;

/**
 * One drive of {@link ClsKVXDriver#getAvailableDrives}.
 *
 * @param name what {@link ClsKVXDriver#analyzeDrive} takes: a letter, or "PhysicalDrive" and a number
 * @param volumeLabel empty when there is none
 * @param driveType 1 a whole disk, 2 removable, 3 fixed
 * @param kind 2 a whole disk, 3 a volume
 * @param size in bytes
 */
public record ClsDriveTemp(String name, String volumeLabel, int driveType, int kind, long size) {}
