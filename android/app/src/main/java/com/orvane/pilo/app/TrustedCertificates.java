package com.orvane.pilo.app;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.util.Collections;

/**
 * The platform's trusted certificates as one PEM file for libcurl, which has no store
 * of its own on Android: the platform keeps them behind a KeyStore ("AndroidCAStore").
 * Written once per installation (version code and install time, as the asset copy is
 * keyed) to cacerts-KEY.pem in no-backup storage (beside it first, then renamed into
 * place, so a start cut short writes it again); older installations' files are removed. Only the system's certificates are taken ("system:" aliases): an app that
 * targets Android 7 or later trusts those alone by default, not ones a user added.
 * Plain Java, so that the desktop tests run the same code against their own store.
 */
public final class TrustedCertificates {
    private static final String PREFIX = "cacerts-";
    private static final String SUFFIX = ".pem";
    private static final String SYSTEM_ALIAS = "system:";
    private static final char[] BASE64 =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/".toCharArray();

    private TrustedCertificates() {}

    /** Android's own store of trusted certificates. */
    public static KeyStore platformStore() throws GeneralSecurityException, IOException {
        final KeyStore store = KeyStore.getInstance("AndroidCAStore");
        store.load(null, null);
        return store;
    }

    /**
     * The bundle of {@code store}'s system certificates for the installation {@code key}
     * in {@code folder}; written only when that installation's file is not there yet.
     */
    public static File export(KeyStore store, File folder, String key)
            throws GeneralSecurityException, IOException {
        final File target = new File(folder, PREFIX + key + SUFFIX);
        if (target.isFile()) {
            return target;
        }
        final File partial = new File(folder, target.getName() + ".partial");
        int written = 0;
        try (OutputStream out = new FileOutputStream(partial)) {
            for (String alias : Collections.list(store.aliases())) {
                if (!alias.startsWith(SYSTEM_ALIAS) || !store.isCertificateEntry(alias)) {
                    continue;
                }
                final Certificate certificate = store.getCertificate(alias);
                if (certificate != null) {
                    out.write(pem(certificate.getEncoded()).getBytes(StandardCharsets.US_ASCII));
                    written++;
                }
            }
        } catch (IOException | GeneralSecurityException e) {
            delete(partial);
            throw e;
        }
        if (written == 0) {
            delete(partial);
            throw new IOException("the store holds no system certificate");
        }
        if (!partial.renameTo(target)) {
            delete(partial);
            throw new IOException("could not move " + partial + " into place");
        }
        final File[] files = folder.listFiles();
        if (files != null) {
            for (File f : files) {
                final String name = f.getName();
                if (name.startsWith(PREFIX) && name.endsWith(SUFFIX) && !f.equals(target)) {
                    delete(f);
                }
            }
        }
        return target;
    }

    // java.util.Base64 is not there before Android 8.
    static String pem(byte[] der) {
        final StringBuilder text = new StringBuilder("-----BEGIN CERTIFICATE-----\n");
        int column = 0;
        for (int i = 0; i < der.length; i += 3) {
            final int n = Math.min(3, der.length - i);
            int bits = (der[i] & 0xff) << 16;
            if (n > 1) {
                bits |= (der[i + 1] & 0xff) << 8;
            }
            if (n > 2) {
                bits |= der[i + 2] & 0xff;
            }
            for (int k = 0; k < 4; k++) {
                text.append(k <= n ? BASE64[(bits >> (18 - 6 * k)) & 0x3f] : '=');
            }
            column += 4;
            if (column == 64) {
                text.append('\n');
                column = 0;
            }
        }
        if (column != 0) {
            text.append('\n');
        }
        return text.append("-----END CERTIFICATE-----\n").toString();
    }

    private static void delete(File f) {
        if (f.exists()) {
            f.delete();
        }
    }
}
